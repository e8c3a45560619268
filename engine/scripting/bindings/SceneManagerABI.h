// Internal calls of RederEngine.SceneManagement: the scene list, the active scene, scene names and
// the asynchronous load. Scenes cross as their int32 handle (0: no scene).
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; class String; }

namespace icall
{
// RederEngine.SceneManagement.LoadSceneParameters, by pointer.
struct LoadSceneParametersABI
{
    int32_t loadSceneMode;    // 1 additive, anything else single
    int32_t localPhysicsMode;
};

REDER_INTERNAL_CALL_ABI(SceneManager_get_sceneCount, "RederEngine.SceneManagement.SceneManager::get_sceneCount", "()", int32_t());
REDER_INTERNAL_CALL_ABI(SceneManager_GetActiveScene_Injected, "RederEngine.SceneManagement.SceneManager::GetActiveScene_Injected",
                        "(RederEngine.SceneManagement.Scene&)", void(int32_t* scene));
// System.IndexOutOfRangeException for an index outside the scene list.
REDER_INTERNAL_CALL_ABI(SceneManager_GetSceneAt_Injected, "RederEngine.SceneManagement.SceneManager::GetSceneAt_Injected",
                        "(System.Int32,RederEngine.SceneManagement.Scene&)", void(int32_t index, int32_t* scene));
// The new RederEngine.AsyncOperation of the load, or null when the scene manager refused it.
REDER_INTERNAL_CALL_ABI(SceneManagerAPIInternal_LoadSceneAsyncNameIndexInternal_Injected,
                        "RederEngine.SceneManagement.SceneManagerAPIInternal::LoadSceneAsyncNameIndexInternal_Injected",
                        "(System.String,System.Int32,RederEngine.SceneManagement.LoadSceneParameters&,System.Boolean)",
                        System::Object*(ManagedStringRef sceneName, int32_t buildIndex, LoadSceneParametersABI* parameters, bool mustCompleteNextFrame));
// The scene's name, or null when the handle names no scene.
REDER_INTERNAL_CALL_ABI(Scene_GetNameInternal, "RederEngine.SceneManagement.Scene::GetNameInternal", "(System.Int32)",
                        System::String*(int32_t handle));
} // namespace icall
