#include "engine/render/scenelighting/LightmapMerging.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/scenes/SceneLoadCallbacks.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/IEnlighten.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/scenelighting/LightmapSettings.h"

namespace
{
SceneLightmapGI* s_GI = nullptr;

// The real-time GI module once it is published, as merging asks of it.
class EnlightenLightmapGI : public SceneLightmapGI
{
public:
    void ReloadScene(int32_t sceneHandle) override
    {
        if (IEnlighten* gi = GetEnlightenInterface())
            gi->ReloadScene(sceneHandle);
    }
    void SyncSceneSystems(int32_t sceneHandle, const EnlightenSceneMapping& mapping) override
    {
        IEnlighten* gi = GetEnlightenInterface();
        if (gi == nullptr)
            return;
        core::string folder;
        gi->GetSceneGIFolder(sceneHandle, folder);
        gi->SyncSceneSystems(sceneHandle, folder, mapping);
    }
};

SceneLightmapGI* CurrentGI()
{
    static EnlightenLightmapGI s_Enlighten;
    if (s_GI != nullptr)
        return s_GI;
    return GetEnlightenInterface() != nullptr ? &s_Enlighten : nullptr;
}

void AddRenderer(Object* object, dynamic_array<RendererData*>& out)
{
    if (Renderer* renderer = ObjectCast<Renderer>(object))
        out.push_back(&renderer->GetRenderDataInternal().rendererData);
}

// The scene renderers that stay: every live renderer that is not an asset.
dynamic_array<RendererData*> CollectSceneRenderers()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(Renderer::GetTypeStatic(), objects, false);
    dynamic_array<RendererData*> renderers(kMemTempAlloc);
    for (Object* object : objects)
        if (!object->IsPersistent())
            AddRenderer(object, renderers);
    return renderers;
}

LightmapSettings* SceneLightmapSettings(const SceneRecord* scene)
{
    return ObjectCast<LightmapSettings>(ResolveInstanceID(scene->GetLevelManagerID(kManagerLightmapSettings)));
}

const char* LightmapsModeName(int32_t mode)
{
    return mode == 0 ? "Non-Directional" : "Directional";
}
} // namespace

uint16_t ApplyLightmapIndexShift(uint16_t index, LightmapIndexShift shift)
{
    if (shift.offset == 0 || int32_t(index) < shift.threshold || index > kMaxLightmapCount)
        return index;
    return uint16_t(int32_t(index) + shift.offset);
}

void ShiftRendererLightmapIndices(const dynamic_array<RendererData*>& renderers, LightmapIndexShift staticShift, LightmapIndexShift dynamicShift)
{
    if (staticShift.offset == 0 && dynamicShift.offset == 0)
        return;
    for (RendererData* data : renderers)
    {
        data->lightmapIndex = ApplyLightmapIndexShift(data->lightmapIndex, staticShift);
        data->lightmapIndexDynamic = ApplyLightmapIndexShift(data->lightmapIndexDynamic, dynamicShift);
    }
}

void MergeLoadedSceneLightmaps(int32_t sceneHandle, int32_t loadMode, LightmapSettings* active, LightmapSettings* loaded,
                               const dynamic_array<RendererData*>& sceneRenderers, SceneLightmapGI* gi)
{
    const bool replacing = loadMode == 0 || loadMode == 2;
    const bool additive = loadMode == 1 || loadMode == 5;
    if (active != nullptr && replacing)
        active->ResetSceneRanges(sceneHandle);
    if (active != nullptr && additive && loaded != nullptr && loaded != active)
    {
        const EnlightenSceneMapping& loadedMapping = loaded->GetEnlightenSceneMapping();
        const bool hasMapping = !loadedMapping.m_Systems.empty() || !loadedMapping.m_Probesets.empty();
        if (!loaded->GetLightmaps().empty() || hasMapping)
        {
            if (active->GetLightmapsMode() != loaded->GetLightmapsMode())
            {
                WarningString(FormatString("The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: %s. Will use: %s.",
                                           LightmapsModeName(active->GetLightmapsMode()), LightmapsModeName(loaded->GetLightmapsMode()),
                                           LightmapsModeName(active->GetLightmapsMode()))
                                  .c_str());
            }
            // The limit is checked before any index moves: a refused list leaves the scene's
            // renderers without static lightmaps rather than pointing into other scenes' lightmaps.
            const int32_t lightmapCount = int32_t(active->GetLightmaps().size());
            const bool appended = active->AppendLightmaps(sceneHandle, loaded->GetLightmaps());
            const int32_t atlasCount = int32_t(active->GetEnlightenSceneMapping().m_SystemAtlases.size());
            for (RendererData* data : sceneRenderers)
            {
                if (data->lightmapIndex <= kMaxLightmapCount)
                    data->lightmapIndex = appended ? uint16_t(data->lightmapIndex + lightmapCount) : kNoLightmapIndex;
                if (data->lightmapIndexDynamic <= kMaxLightmapCount)
                {
                    const int32_t shifted = int32_t(data->lightmapIndexDynamic) + atlasCount;
                    data->lightmapIndexDynamic = shifted <= kMaxLightmapCount ? uint16_t(shifted) : kNoLightmapIndex;
                }
            }
            if (hasMapping)
            {
                EnlightenSceneMapping& own = loaded->GetEnlightenSceneMapping();
                if (own.m_SceneRanges.empty())
                    own.ResetSceneRanges(sceneHandle);
                active->GetEnlightenSceneMapping().AppendSceneMapping(sceneHandle, own);
            }
        }
        if (loaded->HasLightProbes())
        {
            active->SetLightProbesInstanceID(loaded->GetLightProbesInstanceID());
        }
    }
    if (gi != nullptr)
        gi->ReloadScene(sceneHandle);
}

void RemoveUnloadedSceneLightmaps(int32_t sceneHandle, LightmapSettings* active, const dynamic_array<RendererData*>& remainingRenderers,
                                  SceneLightmapGI* gi)
{
    if (active == nullptr)
        return;
    EnlightenSceneMapping& mapping = active->GetEnlightenSceneMapping();
    LightmapIndexShift dynamicShift;
    const int32_t range = mapping.FindSceneRange(sceneHandle);
    if (range >= 0)
    {
        dynamicShift = mapping.RemoveSceneMapping(size_t(range));
        if (gi != nullptr)
            gi->SyncSceneSystems(sceneHandle, mapping);
    }
    const LightmapIndexShift staticShift = active->RemoveSceneLightmaps(sceneHandle);
    ShiftRendererLightmapIndices(remainingRenderers, staticShift, dynamicShift);
}

void HandOverLightmapsOnActiveSceneChange(LightmapSettings* previous, LightmapSettings* next)
{
    if (previous != nullptr && next != nullptr)
        next->CopyFrom(*previous);
}

void SetSceneLightmapGI(SceneLightmapGI* gi)
{
    s_GI = gi;
}

void OnSceneLoadedForLightmaps(int32_t sceneHandle, const LoadedSceneData& scene, int32_t loadMode)
{
    LightmapSettings* loaded = nullptr;
    for (InstanceID id : scene.levelManagers)
    {
        if ((loaded = ObjectCast<LightmapSettings>(ResolveInstanceID(id))) != nullptr)
            break;
    }
    dynamic_array<RendererData*> renderers(kMemTempAlloc);
    for (InstanceID id : scene.objects)
        AddRenderer(FindRegisteredObject(id), renderers);
    // The scene manager's first load replaces like a single load.
    MergeLoadedSceneLightmaps(sceneHandle, loadMode == 2 ? 0 : loadMode, FindLightmapSettings(), loaded, renderers, CurrentGI());
}

void OnSceneUnloadedForLightmaps(int32_t sceneHandle)
{
    if (LightmapSettings* active = FindLightmapSettings())
        RemoveUnloadedSceneLightmaps(sceneHandle, active, CollectSceneRenderers(), CurrentGI());
}

void OnActiveSceneChangedForLightmaps(SceneRecord* previous, SceneRecord* next)
{
    if (previous == nullptr || next == nullptr)
        return;
    HandOverLightmapsOnActiveSceneChange(SceneLightmapSettings(previous), SceneLightmapSettings(next));
}

void InstallLightmapMergingCallbacks()
{
    SceneLoadCallbacks& loads = GetSceneLoadCallbacks();
    if (!loads.sceneLoaded.IsRegistered(&OnSceneLoadedForLightmaps))
        loads.sceneLoaded.RegisterCallback(&OnSceneLoadedForLightmaps);
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    if (!callbacks.sceneUnloaded.IsRegistered(&OnSceneUnloadedForLightmaps))
        callbacks.sceneUnloaded.RegisterCallback(&OnSceneUnloadedForLightmaps);
    if (!callbacks.activeSceneChanged.IsRegistered(&OnActiveSceneChangedForLightmaps))
        callbacks.activeSceneChanged.RegisterCallback(&OnActiveSceneChangedForLightmaps);
}

void UninstallLightmapMergingCallbacks()
{
    GetSceneLoadCallbacks().sceneLoaded.UnregisterCallback(&OnSceneLoadedForLightmaps);
    GetGlobalCallbacks().sceneUnloaded.UnregisterCallback(&OnSceneUnloadedForLightmaps);
    GetGlobalCallbacks().activeSceneChanged.UnregisterCallback(&OnActiveSceneChangedForLightmaps);
}
