#include "engine/render/gi/GIDebugVisualisation.h"
#include <algorithm>
#include <cmath>
#include "engine/core/color/ColorUtility.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/ScreenManager.h"
#include "engine/textures/Texture.h"

namespace
{
constexpr uint32_t kDebugMaterialHideFlags = 61;
constexpr int32_t kGraphicsFormatRGB9e5 = 73;
constexpr int32_t kAllVertexChannels = 0xFF;

enum DebugMaterial
{
    kTextureUVMaterial,
    kColorMaterial,
    kUVsAsPositionsMaterial,
    kDebugMaterialCount,
};
InstanceID s_Materials[kDebugMaterialCount] = {};

Material* GetDebugMaterial(DebugMaterial which)
{
    static const char* const kShaderNames[kDebugMaterialCount] = {"Hidden/GIDebug/TextureUV", "Unlit/Color", "Hidden/GIDebug/UV1sAsPositions"};
    return GetOrCreateShaderMaterial(s_Materials[which], kShaderNames[which], kDebugMaterialHideFlags);
}

struct DebugProperties
{
    int32_t mainTex, staticUV1, decodeHDR, convertToLinear, exposure, color;
};

const DebugProperties& Properties()
{
    static const DebugProperties properties = {
        GetShaderPropertyID("_MainTex"),         GetShaderPropertyID("_StaticUV1"), GetShaderPropertyID("_Decode_HDR"),
        GetShaderPropertyID("_ConvertToLinearSpace"), GetShaderPropertyID("_Exposure"), GetShaderPropertyID("_Color"),
    };
    return properties;
}

ColorRGBAf Color8(int r, int g, int b, int a)
{
    return ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

int32_t ApplyFirstPass(Material& material)
{
    ShaderPassContext* context = GetGlobalShaderPassContext();
    return context != nullptr ? material.SetPass(0, *context) : -1;
}

void DrawUnitQuad(GfxDevice& device, uint32_t channels)
{
    static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (const auto& corner : kCorners)
    {
        device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
}

void ScreenSize(GfxDevice& device, int32_t& width, int32_t& height)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        width = screen->GetWidth();
        height = screen->GetHeight();
        return;
    }
    const RectInt full = device.GetFullViewport();
    width = full.width;
    height = full.height;
}
} // namespace

void CleanupGIDebugMaterials()
{
    for (InstanceID& id : s_Materials)
    {
        if (Object* material = FindRegisteredObject(id))
            DestroyObject(material);
        id = 0;
    }
}

bool IsBakedGITextureKind(int32_t kind)
{
    return kind == 5 || kind == 6 || (kind >= 8 && kind <= 14);
}

GIDebugViewLayout ComputeGIDebugViewLayout(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight, float scale)
{
    if (scale > 0.0f && width > 0)
    {
        const float aspect = float(height) / float(width);
        const int32_t availableWidth = int32_t(float(int32_t(float(screenWidth) - 10.0f + 0.5f)) * scale);
        const int32_t availableHeight = int32_t(float(int32_t(float(screenHeight) - 10.0f + 0.5f)) * scale);
        height = std::min(availableHeight, int32_t(aspect * float(availableWidth)));
        width = int32_t(float(height) / aspect);
    }
    return GIDebugViewLayout{4, 4, width + 2, height + 2, 5, 5, width, height};
}

int32_t SetGITextureViewPass(Texture* texture, int32_t kind, const Vector4f& scaleOffset, const Vector4f& decodeValues, float exposure)
{
    Material* material = GetDebugMaterial(kTextureUVMaterial);
    if (material == nullptr)
        return -1;
    const DebugProperties& names = Properties();
    material->SetTexture(names.mainTex, texture);
    material->SetTextureScaleAndOffset(names.mainTex, Vector2f(scaleOffset.x, scaleOffset.y), Vector2f(scaleOffset.z, scaleOffset.w));
    material->SetFloat(names.staticUV1, IsBakedGITextureKind(kind) ? 1.0f : 0.0f);
    Vector4f decode = decodeValues;
    if (kind != 5)
    {
        const bool rgbm = kind == 3 && !GetGraphicsCaps().IsFormatSupported(kGraphicsFormatRGB9e5, kUsageSample, 0);
        decode = rgbm ? Vector4f(5.0f, 1.0f, 0.0f, 0.0f) : Vector4f(-1.0f, 1.0f, 0.0f, 0.0f);
    }
    material->SetVector(names.decodeHDR, decode);
    material->SetFloat(names.convertToLinear, (kind == 2 || kind == 3) && GetActiveColorSpace() == 0 ? 1.0f : 0.0f);
    material->SetFloat(names.exposure, exposure);
    return ApplyFirstPass(*material);
}

int32_t SetColorPass(const ColorRGBAf& color)
{
    Material* material = GetDebugMaterial(kColorMaterial);
    if (material == nullptr)
        return -1;
    material->SetColor(Properties().color, Vector4f(color.r, color.g, color.b, color.a));
    return ApplyFirstPass(*material);
}

int32_t SetUVsAsPositionsPass(const ColorRGBAf& color, const Vector4f& scaleOffset, bool staticUV1)
{
    Material* material = GetDebugMaterial(kUVsAsPositionsMaterial);
    if (material == nullptr)
        return -1;
    material->SetColor(Properties().color, Vector4f(color.r, color.g, color.b, color.a));
    material->SetFloat(Properties().staticUV1, staticUV1 ? 1.0f : 0.0f);
    SetDebugLightmapScaleOffset(scaleOffset);
    return ApplyFirstPass(*material);
}

void SetDebugLightmapScaleOffset(const Vector4f& scaleOffset)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    BuiltinShaderParamValues& builtins = device->GetBuiltinParams();
    for (const char* name : {"reder_LightmapST", "reder_DynamicLightmapST"})
    {
        int index = -1;
        if (FindBuiltinVectorParam(name, &index))
            builtins.vectors[index] = scaleOffset;
    }
    builtins.dirty = true;
}

void DrawGIDebugView(Texture* texture, Renderer* renderer, int32_t kind, float scale)
{
    GfxDevice* device = GetGfxDevice();
    if (texture == nullptr || device == nullptr)
        return;
    const RectInt savedViewport = device->GetViewport();
    DeviceMatrixScope savedMatrices(*device);

    int32_t screenWidth = 0, screenHeight = 0;
    ScreenSize(*device, screenWidth, screenHeight);
    const GIDebugViewLayout layout = ComputeGIDebugViewLayout(texture->GetDataWidth(), texture->GetDataHeight(), screenWidth, screenHeight, scale);

    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Matrix4x4f::identity);
    device->SetWorldMatrix(Matrix4x4f::identity);

    const ColorRGBAf frameColor = scale > 0.0f ? Color8(255, 255, 255, 255) : Color8(242, 184, 68, 255);
    const int32_t frameChannels = SetColorPass(frameColor);
    const bool frameDrawn = frameChannels >= 0;
    if (frameDrawn)
    {
        device->SetViewport(RectInt{layout.frameX, layout.frameY, layout.frameWidth, layout.frameHeight});
        DrawUnitQuad(*device, uint32_t(frameChannels));
    }
    const LightmapSettings* settings = FindLightmapSettings();
    const Vector4f decode = settings != nullptr ? settings->GetLightmapDecodeValues() : Vector4f(-1.0f, 1.0f, 0.0f, 0.0f);
    const int32_t viewChannels = SetGITextureViewPass(texture, kind, Vector4f(1.0f, 1.0f, 0.0f, 0.0f), decode, 0.0f);
    const bool viewDrawn = viewChannels >= 0;
    const RectInt view{layout.viewX, layout.viewY, layout.viewWidth, layout.viewHeight};
    if (viewDrawn)
    {
        device->SetViewport(view);
        DrawUnitQuad(*device, uint32_t(viewChannels));
    }
    if (frameDrawn && viewDrawn && renderer != nullptr && scale > 0.0f && renderer->GetType()->IsDerivedFrom(TypeOf<MeshRenderer>()))
        DrawRendererChartOverlay(kind, *renderer, true);
    device->SetViewport(savedViewport);
}

void DrawRendererChartOverlay(int32_t kind, Renderer& renderer, bool highlighted)
{
    GfxDevice* device = GetGfxDevice();
    MeshRenderer* meshRenderer = ObjectCast<MeshRenderer>(&renderer);
    if (device == nullptr || meshRenderer == nullptr)
        return;
    const bool baked = IsBakedGITextureKind(kind);
    const StaticBatchInfo batch = renderer.GetStaticBatchInfo();
    Vector4f scaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
    if (!baked)
    {
        const LightmapSettings* settings = FindLightmapSettings();
        const EnlightenRendererInformation* record =
            settings != nullptr ? settings->GetEnlightenSceneMapping().FindRendererInformation(renderer.GetInstanceID()) : nullptr;
        if (record != nullptr)
            scaleOffset = EnlightenSceneMapping::GetDynamicLightmapScaleOffset(&renderer, *record);
    }
    else if (batch.subMeshCount == 0)
        scaleOffset = renderer.GetRendererData().rendererData.lightmapTilingOffset;

    const ColorRGBAf color = highlighted ? Color8(250, 250, 0, 95) : Color8(51, 111, 244, 95);
    const int32_t channels = SetUVsAsPositionsPass(color, scaleOffset, baked);
    if (channels < 0)
        return;
    // The renderer's own node draws its sub-meshes: its additional vertex streams (where its
    // lightmap UVs may come from) and the pass's channels take part.
    RenderNodeQueue queue;
    PagedBuffer allocator(queue.pages);
    LightProbeContext probes;
    probes.Init(FindLightmapSettings(), FindRenderSettings());
    queue.nodes.resize_initialized(1);
    RenderNodeFillContext fill;
    fill.allocator = &allocator;
    fill.lightProbes = &probes;
    if (static_cast<BaseRenderer&>(renderer).FillRenderNode(queue, fill) == ~0u)
    {
        queue.nodes.resize_uninitialized(0);
        return;
    }
    queue.preparedCount = 1;
    const RenderNode& node = queue.nodes[0];
    if (node.drawCallback == nullptr)
        return;
    device->SetWireframe(true);
    SetDeviceWorldMatrix(node.worldMatrix, int(node.transformType));
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
    {
        const int subMesh = batch.subMeshCount == 0 ? batch.firstSubMesh + slot : batch.firstSubMesh + std::min(slot, int(batch.subMeshCount) - 1);
        node.drawCallback(queue, 0, uint32_t(channels), subMesh);
    }
    device->SetWireframe(false);
}

void DrawGIDebugBounds(const AABB& bounds)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    device->SetWorldMatrix(Matrix4x4f::identity);
    if (const int32_t channels = SetColorPass(Color8(51, 111, 244, 95)); channels >= 0)
    {
        const Vector3f c = bounds.m_Center;
        const Vector3f e = bounds.m_Extent * 1.01f;
        Vector3f corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = Vector3f(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z));
        device->ImmediateBegin(kPrimitiveLines, uint32_t(channels));
        // The 12 edges: corner pairs that differ in exactly one axis bit.
        for (int i = 0; i < 8; ++i)
            for (int bit : {1, 2, 4})
                if ((i & bit) == 0)
                {
                    device->ImmediateVertex(corners[i].x, corners[i].y, corners[i].z);
                    device->ImmediateVertex(corners[i | bit].x, corners[i | bit].y, corners[i | bit].z);
                }
        device->ImmediateEnd();
    }
    device->SetWorldMatrix(savedWorld);
}
