// Scene loads and unloads merge lightmaps into the active lightmap settings: an additive load
// appends the scene's lightmaps and GI mapping and moves its renderers' indices past the existing
// ones; an unload cuts them out and moves the remaining renderers' indices down; a new active
// scene's settings take over the merged state.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/Object.h"
#include "engine/render/scenelighting/EnlightenSceneMapping.h"

class LightmapSettings;
struct LoadedSceneData;
class SceneRecord;
struct RendererData;

// What the merging asks of the real-time GI module.
class SceneLightmapGI
{
public:
    virtual ~SceneLightmapGI() = default;
    virtual void ReloadScene(int32_t sceneHandle) = 0;
    virtual void SyncSceneSystems(int32_t sceneHandle, const EnlightenSceneMapping& mapping) = 0;
};

// Below the threshold and the reserved 0xFFFE and 0xFFFF stay; others move by the offset (mod 2^16).
uint16_t ApplyLightmapIndexShift(uint16_t index, LightmapIndexShift shift);
void ShiftRendererLightmapIndices(const dynamic_array<RendererData*>& renderers, LightmapIndexShift staticShift, LightmapIndexShift dynamicShift);

// loadMode: 0 or 2 replaces the loaded scenes, 1 or 5 is additive, 3 and 4 only reload GI.
// sceneRenderers: the loaded scene's renderers. gi: null when the module is absent.
void MergeLoadedSceneLightmaps(int32_t sceneHandle, int32_t loadMode, LightmapSettings* active, LightmapSettings* loaded,
                               const dynamic_array<RendererData*>& sceneRenderers, SceneLightmapGI* gi);
// remainingRenderers: the renderers of the scenes that stay.
void RemoveUnloadedSceneLightmaps(int32_t sceneHandle, LightmapSettings* active, const dynamic_array<RendererData*>& remainingRenderers,
                                  SceneLightmapGI* gi);
void HandOverLightmapsOnActiveSceneChange(LightmapSettings* previous, LightmapSettings* next);

// The handlers on the global scene callbacks, over the live renderers and the slot-22 manager.
// The real-time GI module installs itself as gi (null: absent).
void SetSceneLightmapGI(SceneLightmapGI* gi);
// The scene's objects are looked up without loading. loadMode: the scene manager's 0 single,
// 1 additive, 2 first.
void OnSceneLoadedForLightmaps(int32_t sceneHandle, const LoadedSceneData& scene, int32_t loadMode);
void OnSceneUnloadedForLightmaps(int32_t sceneHandle);
void OnActiveSceneChangedForLightmaps(SceneRecord* previous, SceneRecord* next);
// Registers the load, unload and active-scene handlers.
void InstallLightmapMergingCallbacks();
void UninstallLightmapMergingCallbacks();
