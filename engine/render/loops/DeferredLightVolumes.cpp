#include "engine/render/loops/DeferredLightVolumes.h"
#include <cstring>
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/loops/MotionVectorRenderLoop.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/shaders/ShaderPassContext.h"

const char* PointLightVolumeMesh(float screenRectHeight)
{
    return screenRectHeight > 0.25f ? "icosphere.fbx" : "icosahedron.fbx";
}

Matrix4x4f LightVolumeMatrix(const LightData& light)
{
    const float range = light.range;
    Matrix4x4f matrix;
    if (light.type == kLightSpot)
    {
        matrix = light.localToWorld;
        const float across = light.spotCotangent != 0.0f ? range / light.spotCotangent : range;
        matrix.Scale(Vector3f(across, across, range));
        return matrix;
    }
    matrix.SetTranslate(light.GetPosition());
    matrix.Scale(Vector3f(range, range, range));
    return matrix;
}

namespace
{
// A mesh of the built-in resources once the file holds it; 0 otherwise, without loading it or
// logging, so that a bundle without the meshes costs only these lookups.
InstanceID GetBuiltinResourceByName(const char* name)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return 0;
    for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
    {
        if (entry.type != TypeOf<Mesh>() || std::strcmp(entry.name, name) != 0)
            continue;
        const int32_t file = manager->InsertPathName(kBuiltinResourceFilePath, true);
        return manager->GetFileIfObjectAvailable(file, entry.localFileID) != nullptr ? entry.instanceID : 0;
    }
    return 0;
}
} // namespace

LightVolumeMeshes& LoadLightVolumeMeshes()
{
    static LightVolumeMeshes meshes;
    if (meshes.icosphere == 0)
        meshes.icosphere = GetBuiltinResourceByName("icosphere.fbx");
    if (meshes.icosahedron == 0)
        meshes.icosahedron = GetBuiltinResourceByName("icosahedron.fbx");
    if (meshes.pyramid == 0)
        meshes.pyramid = GetBuiltinResourceByName("pyramid.fbx");
    return meshes;
}

Mesh* LightVolumeMesh(const ActiveLight& light)
{
    const LightVolumeMeshes& meshes = LoadLightVolumeMeshes();
    InstanceID id = 0;
    if (light.light->type == kLightPoint)
        id = std::strcmp(PointLightVolumeMesh(light.screenRects[0].height), "icosphere.fbx") == 0 ? meshes.icosphere : meshes.icosahedron;
    else if (light.light->type == kLightSpot)
        id = meshes.pyramid;
    return id != 0 ? ObjectCast<Mesh>(ResolveInstanceID(id)) : nullptr;
}

DeferredLightGeometry ChooseLightGeometryAndMesh(const ActiveLight& light, Mesh*& mesh)
{
    DeferredLightGeometry geometry =
        ChooseDeferredLightGeometry(light.light->type, light.bakeKind, light.intersectsNear, light.intersectsFar);
    mesh = geometry.asQuad ? nullptr : LightVolumeMesh(light);
    if (mesh == nullptr)
        geometry = DeferredLightGeometry{true, false, false};
    return geometry;
}

const DeviceStencilState* CreateDeferredStencilState(GfxDevice& device, const DeferredStencil& stencil)
{
    GfxStencilState state;
    state.enabled = 1;
    state.readMask = uint8_t(stencil.readMask);
    state.writeMask = uint8_t(stencil.writeMask);
    const uint8_t face[4] = {uint8_t(stencil.compare), uint8_t(stencil.passOp), uint8_t(stencil.failOp), uint8_t(stencil.depthFailOp)};
    std::memcpy(state.front, face, 4);
    std::memcpy(state.back, face, 4);
    return device.CreateStencilState(state);
}

void SetLightDepthAndCull(GfxDevice& device, int depthFunc, int cullMode)
{
    GfxDepthState depthState;
    depthState.depthWrite = 0;
    depthState.depthFunc = uint8_t(depthFunc);
    device.SetDepthState(device.CreateDepthState(depthState));
    GfxRasterState rasterState;
    rasterState.cullMode = cullMode;
    device.SetRasterState(device.CreateRasterState(rasterState));
}

void SetLightGeometryState(GfxDevice& device, const DeferredLightGeometry& geometry, bool quadCullOffWhenInverted)
{
    if (geometry.frontFacesGreater)
        SetLightDepthAndCull(device, 5, 1);
    else if (geometry.asQuad && quadCullOffWhenInverted && device.GetInvertProjection())
        SetLightDepthAndCull(device, 4, 0);
    else
        SetLightDepthAndCull(device, 4, 2);
}

void DrawLightVolume(GfxDevice& device, Camera& camera, const Matrix4x4f& worldToCamera, const ActiveLight& light, Mesh* mesh, uint32_t channels)
{
    if (mesh != nullptr)
    {
        device.SetViewMatrix(worldToCamera);
        RefreshDeviceClipPlanes(device);
        DrawMeshWithMatrix(channels, *mesh, 0, LightVolumeMatrix(*light.light));
        return;
    }
    LoadUnitOrthoProjection(device, -1.0f, camera.GetFar());
    device.SetViewMatrix(Matrix4x4f::identity);
    RefreshDeviceClipPlanes(device);
    DrawCameraRectQuad(device, channels, camera, light.screenRects[0], camera.GetNear() * 1.001f);
}

int32_t BeginLightVolumeStencilMark(GfxDevice& device, ShaderPassContext& passContext, Material& material, int pass, uint32_t excludedLayerBits)
{
    const int32_t channels = material.SetPass(pass, passContext);
    if (channels == -1)
        return -1;
    GfxBlendState blend;
    blend.targets[0].writeMask = 0;
    device.SetBlendState(device.CreateBlendState(blend));
    SetLightDepthAndCull(device, 4, 0);
    const DeferredStencil mark = LightVolumeMarkStencil(excludedLayerBits);
    device.SetStencilState(CreateDeferredStencilState(device, mark), int(mark.reference));
    return channels;
}

void EndLightVolumeStencilMark(GfxDevice& device)
{
    device.SetBlendState(device.CreateBlendState(GfxBlendState()));
}

bool MarkLightVolume(GfxDevice& device, Camera& camera, const Matrix4x4f& worldToCamera, Material& material, int pass, ShaderPassContext& passContext,
                     const ActiveLight& light, Mesh& mesh, uint32_t excludedLayerBits)
{
    const int32_t channels = BeginLightVolumeStencilMark(device, passContext, material, pass, excludedLayerBits);
    if (channels == -1)
        return false;
    {
        DeviceViewProjectionScope scope(device);
        DrawLightVolume(device, camera, worldToCamera, light, &mesh, uint32_t(channels));
    }
    EndLightVolumeStencilMark(device);
    return true;
}

void SetLightKeywords(const LightData& light, ShaderKeywordSet& keywords)
{
    const LightType type = light.type;
    const bool cookie = light.HasCookie();
    static const char* const kNames[5] = {"POINT", "SPOT", "DIRECTIONAL", "POINT_COOKIE", "DIRECTIONAL_COOKIE"};
    for (const char* name : kNames)
        keywords.Disable(GetOrCreateShaderKeyword(name));
    const char* on = nullptr;
    if (type == kLightSpot)
        on = "SPOT";
    else if (type == kLightDirectional)
        on = cookie ? "DIRECTIONAL_COOKIE" : "DIRECTIONAL";
    else if (type == kLightPoint)
        on = cookie ? "POINT_COOKIE" : "POINT";
    if (on != nullptr)
        keywords.Enable(GetOrCreateShaderKeyword(on));
}
