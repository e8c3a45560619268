// The scene-load event list: subsystems that keep per-scene state (merged lightmaps, GI mappings)
// learn of every finished scene load here, with the scene's managers and objects, without the
// scene loader knowing them. Main thread only.
#pragma once
#include <cstdint>
#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/containers/DynamicArray.h"

typedef int32_t InstanceID;

// What a finished load hands over: instance IDs of the scene's level game managers and of all the
// objects the load brought.
struct LoadedSceneData
{
    dynamic_array<InstanceID> levelManagers{kMemTempAlloc};
    dynamic_array<InstanceID> objects{kMemTempAlloc};
};

struct SceneLoadCallbacks
{
    // The objects of a load are integrated and awoken: scene handle, the scene's data, load mode
    // (0 single and 2 first replace the loaded scenes, 1 additive adds the scene).
    CallbackArray<int32_t, const LoadedSceneData&, int32_t> sceneLoaded;
};

SceneLoadCallbacks& GetSceneLoadCallbacks();
