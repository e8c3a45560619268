#include "engine/render/renderer/RendererTextureStreaming.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureStreaming.h"

namespace
{
Renderer& RendererOf(void* handle)
{
    return *static_cast<Renderer*>(handle);
}

bool IsActive(void* handle)
{
    Renderer& renderer = RendererOf(handle);
    GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && renderer.GetEnabled();
}

AABB WorldBounds(void* handle)
{
    return RendererOf(handle).GetWorldAABB();
}

void* Resolve(InstanceID id)
{
    return dynamic_cast<Renderer*>(ResolveInstanceID(id));
}

int32_t* Slot(void* handle)
{
    return &RendererOf(handle).StreamingSlot();
}

Mesh* MeshOf(Renderer& renderer)
{
    GameObject& gameObject = renderer.GetGameObject();
    if (MeshFilter* filter = gameObject.QueryComponent<MeshFilter>())
        if (Mesh* mesh = filter->GetSharedMesh())
            return mesh;
    if (SkinnedMeshRenderer* skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer))
        return skinned->GetMesh();
    return nullptr;
}

bool CollectTextures(void* handle, TextureStreamingReferenceBuilder& builder)
{
    Renderer& renderer = RendererOf(handle);
    Mesh* mesh = MeshOf(renderer);
    if (mesh == nullptr)
        return false;
    Transform* transform = renderer.GetGameObject().QueryComponent<Transform>();
    const Matrix4x4f localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
    const float metric0 = mesh->GetMeshMetric(0);
    const float metric1 = mesh->GetMeshMetric(1);
    // Without a UV distribution metric a texture's density is unknown: no reference.
    for (InstanceID id : renderer.GetMaterialIDs())
    {
        Material* material = metric0 > 0.0f ? dynamic_cast<Material*>(ResolveInstanceID(id)) : nullptr;
        if (material == nullptr)
            continue;
        for (const auto& [property, environment] : material->GetSavedProperties().m_TexEnvs)
            builder.Add(environment.m_Texture.Resolve(), metric0, localToWorld, environment.m_Scale.x, environment.m_Scale.y);
    }
    const RendererData& data = renderer.GetRendererData().rendererData;
    const uint16_t lightmap = data.lightmapIndex;
    LightmapSettings* lightmaps = FindLightmapSettings();
    if ((metric0 > 0.0f || metric1 > 0.0f) && lightmaps != nullptr && lightmap < lightmaps->GetLightmaps().size())
    {
        const LightmapData& maps = lightmaps->GetLightmaps()[lightmap];
        const Vector4f& tiling = data.lightmapTilingOffset;
        const float metric = metric1 > 0.0f ? metric1 : metric0;
        for (const PPtr<Texture2D>* texture : {&maps.m_Lightmap, &maps.m_DirLightmap, &maps.m_ShadowMask})
            builder.Add(texture->Resolve(), metric, localToWorld, tiling.x, tiling.y);
    }
    return true;
}

void CollectSceneRenderers(std::vector<void*>& out)
{
    RendererScene& scene = GetRendererScene();
    const SceneNode* nodes = scene.GetNodes();
    for (uint32_t i = 0; i < scene.GetCount(); ++i)
        if (Renderer* renderer = dynamic_cast<Renderer*>(nodes[i].renderer))
            out.push_back(renderer);
}

void CollectCameras(dynamic_array<TextureStreamingCamera>& out)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    for (const dynamic_array<InstanceID>* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
        for (InstanceID id : *list)
        {
            Camera* camera = dynamic_cast<Camera*>(FindRegisteredObject(id));
            if (camera == nullptr)
                continue;
            TextureStreamingCamera record;
            record.orthographic = camera->GetOrthographic() ? 1 : 0;
            if (Transform* transform = camera->GetGameObject().QueryComponent<Transform>())
                record.position = transform->GetPosition();
            record.fieldOfView = camera->GetFieldOfView();
            record.orthographicSize = camera->GetOrthographicSize();
            record.pixelHeight = camera->GetPixelHeight();
            out.push_back(record);
        }
}
} // namespace

void InstallRendererTextureStreaming()
{
    TextureStreamingRendererAccess access;
    access.isActive = &IsActive;
    access.worldBounds = &WorldBounds;
    access.slot = &Slot;
    access.collectTextures = &CollectTextures;
    access.collectSceneRenderers = &CollectSceneRenderers;
    access.collectCameras = &CollectCameras;
    access.resolve = &Resolve;
    SetTextureStreamingRendererAccess(access);

    RendererStreamingHooks hooks;
    hooks.add = [](Renderer& renderer) {
        if (TextureStreamingManager* manager = GetTextureStreamingManager())
            manager->AddRenderer(&renderer);
    };
    hooks.remove = [](Renderer& renderer) {
        if (TextureStreamingManager* manager = GetTextureStreamingManager())
            manager->RemoveRenderer(&renderer);
    };
    SetRendererStreamingHooks(hooks);
}
