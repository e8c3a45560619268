// RederEngine.SceneManagement.SceneManager's engine entry points: scene events delivered to the
// managed handlers kept in the class's statics.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine::SceneManagement
{
// A scene as scripts see it: the engine's handle of the scene record.
struct Scene
{
    int32_t m_Handle;
};

enum class LoadSceneMode : int32_t
{
    Single = 0,
    Additive = 1,
};

class SceneManager : public System::Object
{
    REDER_CLASS(SceneManager, System::Object);

    class SceneLoadedHandler final : public DelegateOf<SceneLoadedHandler, void(Scene, LoadSceneMode)>
    {
        REDER_CLASS(SceneLoadedHandler, System::MulticastDelegate);
    };
    class SceneUnloadedHandler final : public DelegateOf<SceneUnloadedHandler, void(Scene)>
    {
        REDER_CLASS(SceneUnloadedHandler, System::MulticastDelegate);
    };
    class ActiveSceneChangedHandler final : public DelegateOf<ActiveSceneChangedHandler, void(Scene, Scene)>
    {
        REDER_CLASS(ActiveSceneChangedHandler, System::MulticastDelegate);
    };

    struct Statics
    {
        Ref<SceneLoadedHandler> sceneLoaded;
        Ref<SceneUnloadedHandler> sceneUnloaded;
        Ref<ActiveSceneChangedHandler> activeSceneChanged;
    };

    static void Internal_SceneLoaded(Scene scene, LoadSceneMode mode);
    static void Internal_SceneUnloaded(Scene scene);
    // previous has handle 0 when there was no active scene.
    static void Internal_ActiveSceneChanged(Scene previous, Scene next);
};
} // namespace RederEngine::SceneManagement

REDER_VALUE_TYPE(RederEngine::SceneManagement::Scene);
REDER_ENUM(RederEngine::SceneManagement::LoadSceneMode);
