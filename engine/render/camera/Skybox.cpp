#include "engine/render/camera/Skybox.h"
#include <cmath>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/lighting/LightConstants.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/render/probes/ReflectionProbeCapture.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"

namespace
{
// Position, colour, texture coordinate: 24 bytes; the sphere's texture coordinate has three
// components (28 bytes).
struct BoxVertex
{
    Vector3f position;
    uint32_t color;
    float uv[2];
};
static_assert(sizeof(BoxVertex) == 24);
struct SphereVertex
{
    Vector3f position;
    uint32_t color;
    Vector3f uv;
};
static_assert(sizeof(SphereVertex) == 28);

// The sky's device buffers: made on first use on the drawing device, deleted through it when it
// shuts down.
struct SkyBuffers
{
    uint64_t deviceSerial = 0;
    GfxBuffer* box = nullptr;
    GfxBuffer* sphere = nullptr;
    int sphereVertexCount = 0;
    VertexDeclaration* sphereDeclaration = nullptr;
};
SkyBuffers s_Sky;

constexpr uint32_t kSkyVertexChannels = 25; // position, colour, first texture coordinate
StaticVertexFormat s_BoxVertexFormat(kSkyVertexChannels);
// The sphere's texture coordinate is its direction: three components.
StaticVertexFormat s_SphereVertexFormat(ChannelInfoArray{
    ChannelInfo{0, 0, kVertexFmtFloat32, 3}, ChannelInfo{}, ChannelInfo{}, ChannelInfo{0, 12, kVertexFmtColor8, 4}, ChannelInfo{0, 16, kVertexFmtFloat32, 3}});

GfxBuffer* MakeVertexBuffer(GfxDevice& device, const void* vertices, size_t count, size_t stride)
{
    GfxBufferDesc desc;
    desc.size = uint32_t(count * stride);
    desc.target = kGfxBufferTargetVertex;
    desc.stride = uint32_t(stride);
    GfxBuffer* buffer = device.CreateBuffer(desc);
    if (buffer != nullptr)
        device.InitBuffer(buffer, vertices, 0);
    return buffer;
}

// Buffers of another device (one swapped in without a shut-down) are not this one's to use.
void ForgetBuffersOfOtherDevices(GfxDevice& device)
{
    if (s_Sky.deviceSerial != device.GetSerial())
        s_Sky = SkyBuffers{device.GetSerial()};
}

GfxBuffer* BoxBuffer(GfxDevice& device)
{
    ForgetBuffersOfOtherDevices(device);
    if (s_Sky.box != nullptr)
        return s_Sky.box;
    // TL, TR, BR, BL of each face.
    static const float kCorners[6][4][3] = {
        {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
        {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},     {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    };
    static const float kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    std::vector<BoxVertex> box;
    for (int face = 0; face < 6; ++face)
        for (int corner : kOrder)
        {
            const float* p = kCorners[face][corner];
            box.push_back(BoxVertex{Vector3f(p[0], p[1], p[2]), 0xFFFFFFFFu, {kUV[corner][0], kUV[corner][1]}});
        }
    s_Sky.box = MakeVertexBuffer(device, box.data(), box.size(), sizeof(BoxVertex));
    return s_Sky.box;
}

void DrawSkyVertices(GfxDevice& device, GfxBuffer* const* buffer, int stride, VertexDeclaration* declaration, int firstVertex, int vertexCount)
{
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = uint32_t(firstVertex);
    range.vertexCount = uint32_t(vertexCount);
    device.DrawBuffers(nullptr, 0, buffer, &stride, 1, &range, 1, declaration);
}

Vector3f Mid(const Vector3f& a, const Vector3f& b)
{
    Vector3f m = a * 0.5f + b * 0.5f;
    return m * (1.0f / std::sqrt(Dot(m, m)));
}

float SqrLength(const Vector3f& v)
{
    return Dot(v, v);
}

void SplitNearHorizon(std::vector<Vector3f>& triangles, float limit)
{
    std::vector<Vector3f> out;
    out.reserve(triangles.size() * 2);
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const Vector3f v[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        if (!(std::fabs(v[0].y) <= limit && std::fabs(v[1].y) <= limit && std::fabs(v[2].y) <= limit))
        {
            out.insert(out.end(), v, v + 3);
            continue;
        }
        float ab = std::fabs(v[0].y - v[1].y);
        float bc = std::fabs(v[1].y - v[2].y);
        float ca = std::fabs(v[2].y - v[0].y);
        int edge = 2; // CA
        if (ab < bc && ab < ca)
            edge = 0;
        else if (bc < ab && bc < ca)
            edge = 1;
        const Vector3f& s = v[edge];
        const Vector3f& p = v[(edge + 1) % 3];
        const Vector3f& o = v[(edge + 2) % 3];
        Vector3f m1 = Mid(o, s);
        Vector3f m2 = Mid(o, p);
        out.insert(out.end(), {o, m1, m2});
        if (SqrLength(m2 - s) > SqrLength(m1 - p))
            out.insert(out.end(), {m1, s, p, m2, m1, p});
        else
            out.insert(out.end(), {m2, m1, s, m2, s, p});
    }
    triangles.swap(out);
}

GfxBuffer* SphereBuffer(GfxDevice& device)
{
    ForgetBuffersOfOtherDevices(device);
    if (s_Sky.sphere != nullptr)
        return s_Sky.sphere;
    std::vector<SphereVertex> sphere;
    for (const Vector3f& p : BuildSkySphereTriangles(2))
        sphere.push_back(SphereVertex{p, 0xFFFFFFFFu, p});
    s_Sky.sphere = MakeVertexBuffer(device, sphere.data(), sphere.size(), sizeof(SphereVertex));
    s_Sky.sphereVertexCount = s_Sky.sphere != nullptr ? int(sphere.size()) : 0;
    return s_Sky.sphere;
}

VertexDeclaration* SphereDeclaration(GfxDevice& device)
{
    if (s_Sky.sphereDeclaration == nullptr)
        if (MeshVertexFormat* format = s_SphereVertexFormat.GetVertexFormat())
            s_Sky.sphereDeclaration = format->GetVertexDeclaration(device, kSkyVertexChannels, nullptr);
    return s_Sky.sphereDeclaration;
}

ShaderPassContext& PassContext()
{
    if (ShaderPassContext* global = GetGlobalShaderPassContext())
        return *global;
    static ShaderPassContext s_Context;
    return s_Context;
}

int ShaderPassCount(Material& material)
{
    return material.GetPassCount();
}

// The sky sphere draws the passes of no light mode, the vertex-lit pass and the forward base pass.
bool IsSkySpherePass(Material& material, int pass)
{
    Shader* shader = material.GetShader();
    const ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->activeSubShader < 0 || size_t(runtime->activeSubShader) >= runtime->subShaders.size())
        return false;
    const dynamic_array<ShaderLabPass*>& passes = runtime->subShaders[size_t(runtime->activeSubShader)]->passes;
    if (pass < 0 || size_t(pass) >= passes.size() || passes[size_t(pass)] == nullptr)
        return false;
    const int32_t type = passes[size_t(pass)]->GetPassType();
    return type == 0 || type == 1 || type == 4;
}
} // namespace

std::vector<Vector3f> BuildSkySphereTriangles(int horizonPasses)
{
    const Vector3f yp(0, 1, 0), yn(0, -1, 0), xp(1, 0, 0), xn(-1, 0, 0), zp(0, 0, 1), zn(0, 0, -1);
    std::vector<Vector3f> triangles = {yp, zn, xp, yp, xp, zp, yp, zp, xn, yp, xn, zn,
                                       yn, xp, zn, yn, zp, xp, yn, xn, zp, yn, zn, xn};
    for (int pass = 0; pass < 3; ++pass)
    {
        std::vector<Vector3f> out;
        out.reserve(triangles.size() * 4);
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            const Vector3f& a = triangles[t];
            const Vector3f& b = triangles[t + 1];
            const Vector3f& c = triangles[t + 2];
            Vector3f ab = Mid(a, b), ac = Mid(a, c), bc = Mid(b, c);
            out.insert(out.end(), {a, ab, ac, ab, b, bc, bc, ac, ab, c, ac, bc});
        }
        triangles.swap(out);
    }
    const float limits[2] = {0.5f, 0.25f};
    for (int pass = 0; pass < horizonPasses && pass < 2; ++pass)
        SplitNearHorizon(triangles, limits[pass]);
    return triangles;
}

void DrawSkyboxFace(Material& material, int face)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    GfxBuffer* box = BoxBuffer(*device);
    MeshVertexFormat* format = s_BoxVertexFormat.GetVertexFormat();
    if (box == nullptr || format == nullptr || material.SetPass(face, PassContext()) == -1)
        return;
    DrawSkyVertices(*device, &s_Sky.box, int(sizeof(BoxVertex)), format->GetVertexDeclaration(*device, kSkyVertexChannels, nullptr), 6 * face, 6);
}

void DrawSkyboxSphere(Material& material)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    GfxBuffer* sphere = SphereBuffer(*device);
    VertexDeclaration* declaration = SphereDeclaration(*device);
    if (sphere == nullptr || declaration == nullptr)
        return;
    int passes = ShaderPassCount(material);
    for (int pass = 0; pass < passes; ++pass)
        if (IsSkySpherePass(material, pass) && material.SetPass(pass, PassContext()) != -1)
            DrawSkyVertices(*device, &s_Sky.sphere, int(sizeof(SphereVertex)), declaration, 0, s_Sky.sphereVertexCount);
}

void SetupSkyboxSun(Camera& camera, GfxDevice& device)
{
    // The set sun, else the brightest directional light of the camera's scenes; a probe being
    // rendered sees no sun colour.
    const uint64_t scenes = camera.GetSceneCullingMask() != 0 ? camera.GetSceneCullingMask() : 0x8000000000000000ull;
    const RenderSettings* settings = FindRenderSettings();
    const LightManager* manager = GetLightManager();
    const LightData* sun = settings != nullptr  ? settings->GetSun(scenes)
                           : manager != nullptr ? FindBrightestDirectionalLight(manager->GetLights(), false, scenes)
                                                : nullptr;
    Vector4f color(0.0f, 0.0f, 0.0f, 0.0f), direction(0.0f, 0.0f, -1.0f, 0.0f);
    if (sun != nullptr)
    {
        const Vector3f towards = -sun->GetDirection();
        direction = Vector4f(towards.x, towards.y, towards.z, 0.0f);
        if (GetReflectionProbeRenderNesting() == 0)
            color = Vector4f(sun->shaderColor.r, sun->shaderColor.g, sun->shaderColor.b, sun->shaderColor.a);
    }
    BuiltinShaderParamValues& values = device.GetBuiltinParams();
    int index = 0;
    if (FindBuiltinVectorParam("_LightColor0", &index))
        values.vectors[index] = color;
    if (FindBuiltinVectorParam("_WorldSpaceLightPos0", &index))
        values.vectors[index] = direction;
    // The sky is lit by the sun alone: no vertex light of an earlier draw reaches it.
    LightPassState noVertexLights;
    SetupVertexLights(0, nullptr, nullptr, camera.GetWorldToCameraMatrix(), noVertexLights);
    ApplyLightPassState(noVertexLights, values);
    // The rest of the sky's lighting: the scene's ambient constants.
    if (settings != nullptr)
        settings->SetupAmbientConstants(values);
    values.dirty = true;
}

void RenderSkybox(Material* material, Camera& camera)
{
    GfxDevice* device = GetGfxDevice();
    if (material == nullptr || device == nullptr)
        return;
    Matrix4x4f savedView = device->GetViewMatrix();
    Matrix4x4f savedProjection = device->GetProjectionMatrix();
    Matrix4x4f savedWorld = device->GetWorldMatrix();

    Matrix4x4f translate, scale;
    translate.SetTranslate(camera.GetCameraToWorldMatrix().GetPosition());
    float size = 10.0f * camera.GetFar();
    scale.SetScale(Vector3f(size, size, size));
    device->SetWorldMatrix(translate * scale);
    float nearClip = 0.01f * camera.GetNear();
    const float epsilon = GetGraphicsCaps().infiniteProjectionEpsilonScale * 1e-6f;
    // Far plane at infinity; an orthographic camera starts from identity.
    Matrix4x4f projection;
    projection.SetIdentity();
    if (!camera.GetOrthographic())
        projection = camera.GetSkyboxProjectionMatrix(nearClip);
    projection.Get(2, 2) = epsilon - 1.0f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = nearClip * (epsilon - 2.0f);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(camera.GetWorldToCameraMatrix());
    SetupSkyboxSun(camera, *device);

    if (ShaderPassCount(*material) == 6)
        for (int face = 0; face < 6; ++face)
            DrawSkyboxFace(*material, face);
    else
        DrawSkyboxSphere(*material);

    device->SetViewMatrix(savedView);
    device->SetProjectionMatrix(savedProjection);
    device->SetWorldMatrix(savedWorld);
}

void Skybox::AddToManager()
{
    Camera* camera = m_GameObject->QueryComponent<Camera>();
    if (camera == nullptr)
        return;
    camera->SetSkybox(this);
    m_CameraID = int32_t(camera->GetInstanceID());
}

void Skybox::RemoveFromManager()
{
    // Found again by ID: the camera may have gone first.
    Camera* camera = m_CameraID != 0 ? ObjectCast<Camera>(FindRegisteredObject(InstanceID(m_CameraID))) : nullptr;
    if (camera != nullptr && camera->GetSkybox() == this)
        camera->SetSkybox(nullptr);
    m_CameraID = 0;
}

Material* GetSkyboxComponentMaterial(const Skybox* skybox)
{
    return skybox != nullptr ? dynamic_cast<Material*>(skybox->m_CustomSkybox.Resolve()) : nullptr;
}

void ReleaseSkyboxBuffers()
{
    // Deleted through the device that made them while it is still there; a gone device freed them.
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && device->GetSerial() == s_Sky.deviceSerial)
    {
        if (s_Sky.box != nullptr)
            device->DeleteBuffer(s_Sky.box);
        if (s_Sky.sphere != nullptr)
            device->DeleteBuffer(s_Sky.sphere);
    }
    s_Sky = SkyBuffers{};
}

namespace
{
RuntimeInitializeAndCleanup s_SkyboxBufferRelease([](void*) { GetGlobalCallbacks().graphicsShutdown.RegisterCallback(ReleaseSkyboxBuffers); },
                                                   [](void*) { GetGlobalCallbacks().graphicsShutdown.UnregisterCallback(ReleaseSkyboxBuffers); });
} // namespace
