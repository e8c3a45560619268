#include "engine/render/loops/DeferredReflections.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/DeferredLightVolumes.h"
#include "engine/render/loops/MotionVectorRenderLoop.h"
#include "engine/render/loops/PerObjectState.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/RenderTexture.h"

DeferredStencil DeferredProbeStencil(bool markedVolume)
{
    DeferredStencil stencil;
    stencil.readMask = markedVolume ? 0x90u : 0x80u;
    stencil.writeMask = markedVolume ? 0x10u : 0xFFu;
    stencil.compare = kStencilCompareEqual;
    const int32_t op = markedVolume ? kStencilOpZero : kStencilOpKeep;
    stencil.passOp = stencil.failOp = stencil.depthFailOp = op;
    stencil.reference = markedVolume ? 0x90u : 0x80u;
    return stencil;
}

bool CompareReflectionProbeObjects(const ReflectionProbe* a, const ReflectionProbe* b)
{
    const int importanceA = a != nullptr ? a->GetImportance() : 1;
    const int importanceB = b != nullptr ? b->GetImportance() : 1;
    const Vector3f halfA = a != nullptr ? a->GetExtents() : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f halfB = b != nullptr ? b->GetExtents() : Vector3f(0.0f, 0.0f, 0.0f);
    return CompareReflectionProbes(importanceA, Dot(halfA, halfA), importanceB, Dot(halfB, halfB));
}

namespace
{
InstanceID s_ReflectionsMaterial = 0;

const DeviceDepthState* CreateProbeDepth(GfxDevice& device, int function)
{
    GfxDepthState state;
    state.depthWrite = 0;
    state.depthFunc = uint8_t(function);
    return device.CreateDepthState(state);
}

// The packed shaders carry fixed blend factors; the loop's choice goes to the device after the pass.
void SetReflectionBlend(GfxDevice& device, Material& material, int source, int destination)
{
    material.SetFloat(GetShaderPropertyID("_SrcBlend"), float(source));
    material.SetFloat(GetShaderPropertyID("_DstBlend"), float(destination));
    GfxBlendState state;
    state.targets[0].sourceBlend = state.targets[0].sourceBlendAlpha = uint8_t(source);
    state.targets[0].destinationBlend = state.targets[0].destinationBlendAlpha = uint8_t(destination);
    device.SetBlendState(device.CreateBlendState(state));
}

int ReflectionPassCount(const Material& material)
{
    const Shader* shader = material.GetShader();
    const ShaderLabShader* lab = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (lab == nullptr || lab->activeSubShader < 0 || size_t(lab->activeSubShader) >= lab->subShaders.size())
        return 0;
    return int(lab->subShaders[size_t(lab->activeSubShader)]->passes.size());
}

struct ReflectionProbeValues
{
    TextureID texture = 0;
    Vector4f hdr;
    Vector4f boxMin;
    Vector4f boxMax;
    Vector4f position;
    Vector4f blend;
};

void WriteReflectionProbeValues(GfxDevice& device, const ReflectionProbeValues& values)
{
    const PerObjectBuiltinIndices& indices = GetPerObjectBuiltinIndices();
    BuiltinShaderParamValues& builtins = device.GetBuiltinParams();
    builtins.vectors[indices.specCube[0]] = values.hdr;
    builtins.vectors[indices.specCube[1]] = values.boxMin;
    builtins.vectors[indices.specCube[2]] = values.boxMax;
    builtins.vectors[indices.specCube[3]] = values.position;
    builtins.vectors[indices.specCube[7]] = values.blend;
    builtins.textures[indices.specCubeTexture[0]].textureID = int32_t(values.texture);
    builtins.textures[indices.specCubeTexture[0]].textureDimension = kTexDimCube;
    builtins.dirty = true;
}

Mesh* ProbeCubeMesh()
{
    return ObjectCast<Mesh>(GetBuiltinResourceTable().GetResource(TypeOf<Mesh>(), "Cube.fbx"));
}

void DrawReflectionQuad(GfxDevice& device, uint32_t channels, Camera& camera)
{
    DeviceViewProjectionScope scope(device);
    LoadUnitOrthoProjection(device, -1.0f, camera.GetFar());
    device.SetViewMatrix(Matrix4x4f::identity);
    DrawCameraRectQuad(device, channels, camera, Rectf(0.0f, 0.0f, 1.0f, 1.0f), camera.GetNear() * 1.001f);
}

// Leaves bit 4 on the pixels whose depth lies inside the volume: depth-fail inverts it on both faces.
void MarkProbeVolume(GfxDevice& device, ShaderPassContext& passContext, Mesh& cube, const Matrix4x4f& volume)
{
    Material* marker = Material::GetStencilWriteMaterial();
    if (marker == nullptr || marker->SetPass(0, passContext) == -1)
        return;
    GfxBlendState blend;
    blend.targets[0].writeMask = 0;
    device.SetBlendState(device.CreateBlendState(blend));
    GfxRasterState raster;
    raster.cullMode = 0;
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetDepthState(CreateProbeDepth(device, 4));
    const DeferredStencil mark = LightVolumeMarkStencil(0);
    device.SetStencilState(CreateDeferredStencilState(device, mark), 0x80);
    DrawMeshWithMatrix(cube.GetChannelMask(), cube, -1, volume);
    GfxBlendState restore;
    device.SetBlendState(device.CreateBlendState(restore));
}
} // namespace

Material* DeferredReflectionsMaterial()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    UseDefaultBuiltinShaders(*settings);
    const BuiltinShaderSettings& shaderSettings = settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections);
    if (shaderSettings.m_Mode == 0)
        return nullptr;
    return GetBuiltinShaderMaterial(shaderSettings, s_ReflectionsMaterial, kDeferredReflectionsMinimumPasses);
}

void CleanupDeferredReflectionsMaterial()
{
    if (Material* material = ObjectCast<Material>(ResolveInstanceID(s_ReflectionsMaterial)))
        DestroyObject(material);
    s_ReflectionsMaterial = 0;
}

RenderTexture* RenderDeferredReflections(RenderLoopContext& context, ShaderPassContext& passContext, Material& material, RenderTexture& cameraTarget,
                                         RenderSurfaceBase* depth)
{
    Camera* camera = context.camera;
    GfxDevice* device = GetGfxDevice();
    CameraStackRenderingState* stack = GetCurrentCameraStackState();
    if (camera == nullptr || device == nullptr || stack == nullptr)
        return nullptr;
    const int32_t format = camera->GetDefaultTargetFormat(stack->flags.hdr, 1, false);
    RenderTexture* target = stack->CreateBuiltinTexture(14, cameraTarget.GetWidth(), cameraTarget.GetHeight(), 0, format, 0, 0, 1);
    if (target == nullptr)
        return nullptr;
    target->SetName("Deferred Reflections");
    target->SetFilterMode(0);
    if (!target->IsCreated())
        target->Create();
    RenderSurfaceBase* color[1] = {target->GetColorSurface()};
    RenderTexture::SetActive(1, color, depth != nullptr ? depth : cameraTarget.GetDepthSurface(), target, 0, -1, 0, 0);
    const ColorRGBAf clear(0.0f, 0.0f, 0.0f, 0.0f);
    device->Clear(kClearColor, &clear, 1.0f, 0);
    device->SetUserBackfaceMode(false);

    // The ambient SH lights what no probe covers.
    passContext.keywords.Enable(GetOrCreateShaderKeyword("LIGHTPROBE_SH"));
    LightProbeContext probeContext;
    probeContext.Init(FindLightmapSettings(), FindRenderSettings());
    const PerObjectBuiltinIndices& indices = GetPerObjectBuiltinIndices();
    for (int i = 0; i < SphericalHarmonicsL2::kShaderConstantCount; ++i)
        device->GetBuiltinParams().vectors[indices.sh[i]] = probeContext.ambientSH[i];
    device->GetBuiltinParams().dirty = true;
    camera->InvokeCameraEvent(21);

    const float nearPlane = camera->GetNear();
    const float farPlane = camera->GetFar();
    // The view matrix's z row points backwards.
    Vector3f forward(-context.worldToCamera.Get(2, 0), -context.worldToCamera.Get(2, 1), -context.worldToCamera.Get(2, 2));
    const float length = Magnitude(forward);
    forward = length > 1e-5f ? forward / length : Vector3f(0.0f, 0.0f, 1.0f);
    const Vector3f cameraPosition = context.cameraPosition;

    const DeviceDepthState* depthAlways = CreateProbeDepth(*device, 8);
    const DeviceDepthState* depthGreater = CreateProbeDepth(*device, 5);
    GfxRasterState frontFaces;
    frontFaces.cullMode = 1;
    const DeviceRasterState* cullFront = device->CreateRasterState(frontFaces);
    const DeviceRasterState* defaultRaster = device->CreateRasterState(GfxRasterState());
    device->SetStencilState(device->CreateStencilState(GfxStencilState()), 0);
    const DeviceStencilState* probeStencil = CreateDeferredStencilState(*device, DeferredProbeStencil(false));
    const DeviceStencilState* markedStencil = CreateDeferredStencilState(*device, DeferredProbeStencil(true));
    Mesh* cube = ProbeCubeMesh();

    // The sky: replaces whatever is under it, on every G-buffer pixel.
    ReflectionProbes* manager = FindReflectionProbes();
    bool fallback = true;
    const Texture* sky = manager != nullptr ? manager->GetTextureOrDefault(0, fallback) : nullptr;
    fallback = sky == nullptr;
    const float infinity = std::numeric_limits<float>::infinity();
    ReflectionProbeValues skyValues;
    skyValues.texture = sky != nullptr ? sky->GetTextureID() : GetBlackCubeTextureID();
    skyValues.hdr = manager != nullptr ? manager->GetDefaultHDRDecodeValues(sky) : GetTextureHDRDecodeValues(nullptr, 1.0f);
    skyValues.boxMax = Vector4f(infinity, infinity, infinity, 1.0f);
    skyValues.boxMin = Vector4f(-infinity, -infinity, -infinity, 1.0f);
    skyValues.position = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    skyValues.blend = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
    WriteReflectionProbeValues(*device, skyValues);
    passContext.properties.SetFloat(GetShaderPropertyID("_LightAsQuad"), 1.0f);
    if (const int32_t channels = fallback ? -1 : material.SetPass(0, passContext); channels != -1)
    {
        SetReflectionBlend(*device, material, 1, 0);
        device->SetDepthState(depthAlways);
        device->SetStencilState(probeStencil, 0x80);
        DrawReflectionQuad(*device, uint32_t(channels), *camera);
    }

    // The probes blend over it, the most important last.
    dynamic_array<ReflectionProbe*> probes;
    if (manager != nullptr)
        probes = manager->GetProbes();
    std::sort(probes.begin(), probes.end(), CompareReflectionProbeObjects);
    for (ReflectionProbe* probe : probes)
    {
        if (probe == nullptr)
            continue;
        SetReflectionBlend(*device, material, 5, 10);
        const float blendDistance = probe->GetBlendDistance();
        const Vector3f center = probe->GetCenter();
        const Vector3f extents = probe->GetExtents();
        const Vector3f reach = extents + Vector3f(blendDistance, blendDistance, blendDistance);
        Matrix4x4f volume;
        volume.SetTranslate(center);
        Matrix4x4f scale;
        scale.SetScale(reach * 2.0f);
        volume = volume * scale;

        bool usedDefault = false;
        const Texture* texture = manager->GetTextureOrDefault(probe->GetTextureInstanceID(), usedDefault);
        ReflectionProbeValues values;
        values.texture = texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID();
        values.hdr = GetTextureHDRDecodeValues(texture, probe->GetIntensityMultiplier());
        values.boxMin = Vector4f(center.x - extents.x, center.y - extents.y, center.z - extents.z, 1.0f);
        values.boxMax = Vector4f(center.x + extents.x, center.y + extents.y, center.z + extents.z, 1.0f);
        GameObject* gameObject = probe->GetGameObjectPtr();
        Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
        const Vector3f position = transform != nullptr ? transform->GetPosition() : center;
        values.position = Vector4f(position.x, position.y, position.z, probe->GetBoxProjection() ? 1.0f : 0.0f);
        values.blend = Vector4f(0.0f, 0.0f, 0.0f, std::max(blendDistance, 0.001f));
        WriteReflectionProbeValues(*device, values);

        const float radius = Magnitude(reach);
        const float viewDepth = Dot(center - cameraPosition, forward);
        const DeferredProbeGeometry geometry = ChooseDeferredProbeGeometry(viewDepth - radius, viewDepth + radius, nearPlane, farPlane);
        if (geometry.asQuad)
        {
            passContext.properties.SetFloat(GetShaderPropertyID("_LightAsQuad"), 1.0f);
            const int32_t channels = material.SetPass(0, passContext);
            if (channels == -1)
                continue;
            SetReflectionBlend(*device, material, 5, 10);
            // G-buffer pixels only: after a marked volume the current stencil would pass none. After
            // a volume holding the camera, Greater and front faces would keep the quad off the screen.
            device->SetStencilState(probeStencil, 0x80);
            device->SetDepthState(depthAlways);
            device->SetRasterState(defaultRaster);
            if (device->GetInvertProjection())
                device->SetForcedCullMode(0);
            DrawReflectionQuad(*device, uint32_t(channels), *camera);
            device->SetForcedCullMode(-1);
            continue;
        }
        // Without the cube (a bundle that lacks it) the states are set and nothing is drawn.
        passContext.properties.SetFloat(GetShaderPropertyID("_LightAsQuad"), 0.0f);
        if (geometry.markedVolume && cube != nullptr)
            MarkProbeVolume(*device, passContext, *cube, volume);
        if (material.SetPass(0, passContext) == -1)
            continue;
        SetReflectionBlend(*device, material, 5, 10);
        if (geometry.frontFacesGreater)
        {
            device->SetRasterState(cullFront);
            device->SetDepthState(depthGreater);
        }
        device->SetStencilState(geometry.markedVolume ? markedStencil : probeStencil, geometry.markedVolume ? 0x90 : 0x80);
        if (cube != nullptr)
            DrawMeshWithMatrix(cube->GetChannelMask(), *cube, -1, volume);
    }
    device->SetStencilState(device->CreateStencilState(GfxStencilState()), 0);
    camera->InvokeCameraEvent(22);
    return target;
}

void BlendDeferredReflections(RenderLoopContext& context, ShaderPassContext& passContext, Material& material, RenderTexture& reflections,
                              RenderTexture& lightTarget, RenderSurfaceBase* depth, bool hdr)
{
    Camera* camera = context.camera;
    GfxDevice* device = GetGfxDevice();
    if (camera == nullptr || device == nullptr || ReflectionPassCount(material) <= 1)
        return;
    const BlendFactors factors = DeferredLightBlend(hdr);
    passContext.properties.SetTexture(GetShaderPropertyID("_CameraReflectionsTexture"), int32_t(reflections.GetTextureID()), 2, 0);
    passContext.properties.SetFloat(GetShaderPropertyID("_LightAsQuad"), 1.0f);
    RenderSurfaceBase* color[1] = {lightTarget.GetColorSurface()};
    RenderTexture::SetActive(1, color, depth != nullptr ? depth : lightTarget.GetDepthSurface(), &lightTarget, 0, -1, 0, 0);
    material.SetFloat(GetShaderPropertyID("_SrcBlend"), float(factors.source));
    material.SetFloat(GetShaderPropertyID("_DstBlend"), float(factors.destination));
    const int32_t channels = material.SetPass(1, passContext);
    if (channels == -1)
        return;
    SetReflectionBlend(*device, material, factors.source, factors.destination);
    DrawReflectionQuad(*device, uint32_t(channels), *camera);
}

bool RenderAndBlendDeferredReflections(RenderLoopContext& context, ShaderPassContext& passContext, RenderTexture& cameraTarget,
                                       RenderTexture& lightTarget, RenderSurfaceBase* depth, bool hdr)
{
    Material* material = DeferredReflectionsMaterial();
    if (material == nullptr)
        return false;
    RenderTexture* reflections = RenderDeferredReflections(context, passContext, *material, cameraTarget, depth);
    if (reflections == nullptr)
        return false;
    BlendDeferredReflections(context, passContext, *material, *reflections, lightTarget, depth, hdr);
    return true;
}
