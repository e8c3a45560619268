// RederEngine.SceneManagement.SceneManager: the loaded scenes, loading a scene by name or build
// index, and the engine's entry points that deliver scene events to the managed handlers kept in
// the class's statics.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
class AsyncOperation;
}

namespace RederEngine::SceneManagement
{
enum class LoadSceneMode : int32_t
{
    Single = 0,
    Additive = 1,
};

// A scene as scripts see it: the engine's handle of the scene record.
struct Scene
{
    int32_t get_handle() const { return m_Handle; }
    // Null when the handle names no scene.
    Ref<System::String> get_name() const;
    int32_t GetHashCode() const { return m_Handle; }
    // Only a boxed scene of the same handle; a boxed integer is no scene.
    bool Equals(Ref<System::Object> other) const;
    static Ref<System::String> GetNameInternal(int32_t sceneHandle);

    int32_t m_Handle;
};

struct LoadSceneParameters
{
    // Local physics mode 0.
    void ctor(LoadSceneMode mode) { *this = {static_cast<int32_t>(mode), 0}; }

    int32_t m_LoadSceneMode;
    int32_t m_LocalPhysicsMode;
};

// The load request's static wrapper: it hands the parameters to the engine by pointer.
class SceneManagerAPIInternal : public System::Object
{
    REDER_CLASS(SceneManagerAPIInternal, System::Object);

    // The engine's asynchronous operation, or null when it refused the request.
    static Ref<AsyncOperation> LoadSceneAsyncNameIndexInternal(Ref<System::String> sceneName, int32_t sceneBuildIndex, LoadSceneParameters parameters,
                                                               bool mustCompleteNextFrame);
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
        bool allowLoadScene; // while false every load answers null without asking the engine
        Ref<SceneLoadedHandler> sceneLoaded;
        Ref<SceneUnloadedHandler> sceneUnloaded;
        Ref<ActiveSceneChangedHandler> activeSceneChanged;
        static void cctor(Statics& statics) { statics.allowLoadScene = true; }
    };

    static int32_t get_sceneCount();
    // Handle 0 when there is no active scene.
    static Scene GetActiveScene();
    // System.IndexOutOfRangeException outside the loaded-scene list.
    static Scene GetSceneAt(int32_t index);
    // Loads over the coming frames; null when the engine refused the request (logged).
    static Ref<AsyncOperation> LoadSceneAsync(Ref<System::String> sceneName, LoadSceneMode mode);
    static Ref<AsyncOperation> LoadSceneAsync(int32_t sceneBuildIndex, LoadSceneMode mode);
    // Loads in the next frame; answers the new last scene of the list.
    // Load mode 0 and local physics mode 0.
    static Scene LoadScene(Ref<System::String> sceneName);
    static Scene LoadScene(Ref<System::String> sceneName, LoadSceneParameters parameters);
    static Scene LoadScene(Ref<System::String> sceneName, LoadSceneMode mode);
    static Scene LoadScene(int32_t sceneBuildIndex, LoadSceneMode mode);
    static Ref<AsyncOperation> LoadSceneAsyncNameIndexInternal(Ref<System::String> sceneName, int32_t sceneBuildIndex, LoadSceneParameters parameters,
                                                               bool mustCompleteNextFrame);

    // Subscriptions, safe from any thread; a handler added twice runs twice.
    static void add_sceneLoaded(Ref<SceneLoadedHandler> handler);
    static void remove_sceneLoaded(Ref<SceneLoadedHandler> handler);
    static void add_sceneUnloaded(Ref<SceneUnloadedHandler> handler);
    static void remove_sceneUnloaded(Ref<SceneUnloadedHandler> handler);
    static void add_activeSceneChanged(Ref<ActiveSceneChangedHandler> handler);
    static void remove_activeSceneChanged(Ref<ActiveSceneChangedHandler> handler);

    static void Internal_SceneLoaded(Scene scene, LoadSceneMode mode);
    static void Internal_SceneUnloaded(Scene scene);
    // previous has handle 0 when there was no active scene.
    static void Internal_ActiveSceneChanged(Scene previous, Scene next);
};
} // namespace RederEngine::SceneManagement

REDER_VALUE_TYPE(RederEngine::SceneManagement::Scene);
REDER_VALUE_TYPE(RederEngine::SceneManagement::LoadSceneParameters);
REDER_ENUM(RederEngine::SceneManagement::LoadSceneMode);
