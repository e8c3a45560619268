#include "api/core/SceneManager.h"

#include "api/core/AsyncOperation.h"
#include "api/core/DelegateField.h"
#include "engine/scripting/bindings/SceneManagerABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::SceneManagement
{
static_assert(sizeof(LoadSceneParameters) == sizeof(icall::LoadSceneParametersABI), "passed by pointer to the engine");

Ref<System::String> Scene::get_name() const
{
    return GetNameInternal(m_Handle);
}

Ref<System::String> Scene::GetNameInternal(int32_t sceneHandle)
{
    return InternalCall<icall::Scene_GetNameInternal>()(sceneHandle);
}

bool Scene::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != Boxed<Scene>::ClassOf())
        return false;
    return Unbox<Scene>(other).m_Handle == m_Handle;
}

int32_t SceneManager::get_sceneCount()
{
    return InternalCall<icall::SceneManager_get_sceneCount>()();
}

Scene SceneManager::GetActiveScene()
{
    Scene scene{0};
    InternalCall<icall::SceneManager_GetActiveScene_Injected>()(&scene.m_Handle);
    return scene;
}

Scene SceneManager::GetSceneAt(int32_t index)
{
    Scene scene{0};
    InternalCall<icall::SceneManager_GetSceneAt_Injected>()(index, &scene.m_Handle);
    return scene;
}

Ref<AsyncOperation> SceneManagerAPIInternal::LoadSceneAsyncNameIndexInternal(Ref<System::String> sceneName, int32_t sceneBuildIndex,
                                                                             LoadSceneParameters parameters, bool mustCompleteNextFrame)
{
    icall::LoadSceneParametersABI native{parameters.m_LoadSceneMode, parameters.m_LocalPhysicsMode};
    System::Object* operation = InternalCall<icall::SceneManagerAPIInternal_LoadSceneAsyncNameIndexInternal_Injected>()(
        {sceneName.Get()}, sceneBuildIndex, &native, mustCompleteNextFrame);
    return static_cast<AsyncOperation*>(operation);
}

Ref<AsyncOperation> SceneManager::LoadSceneAsyncNameIndexInternal(Ref<System::String> sceneName, int32_t sceneBuildIndex,
                                                                  LoadSceneParameters parameters, bool mustCompleteNextFrame)
{
    if (!StaticsOf<SceneManager>().allowLoadScene)
        return nullptr;
    return SceneManagerAPIInternal::LoadSceneAsyncNameIndexInternal(sceneName, sceneBuildIndex, parameters, mustCompleteNextFrame);
}

Ref<AsyncOperation> SceneManager::LoadSceneAsync(Ref<System::String> sceneName, LoadSceneMode mode)
{
    return LoadSceneAsyncNameIndexInternal(sceneName, -1, LoadSceneParameters{int32_t(mode), 0}, false);
}

Ref<AsyncOperation> SceneManager::LoadSceneAsync(int32_t sceneBuildIndex, LoadSceneMode mode)
{
    return LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, LoadSceneParameters{int32_t(mode), 0}, false);
}

Scene SceneManager::LoadScene(Ref<System::String> sceneName)
{
    return LoadScene(sceneName, LoadSceneParameters{0, 0});
}

Scene SceneManager::LoadScene(Ref<System::String> sceneName, LoadSceneParameters parameters)
{
    LoadSceneAsyncNameIndexInternal(sceneName, -1, parameters, true);
    return GetSceneAt(get_sceneCount() - 1);
}

Scene SceneManager::LoadScene(Ref<System::String> sceneName, LoadSceneMode mode)
{
    LoadSceneAsyncNameIndexInternal(sceneName, -1, LoadSceneParameters{int32_t(mode), 0}, true);
    return GetSceneAt(get_sceneCount() - 1);
}

Scene SceneManager::LoadScene(int32_t sceneBuildIndex, LoadSceneMode mode)
{
    LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, LoadSceneParameters{int32_t(mode), 0}, true);
    return GetSceneAt(get_sceneCount() - 1);
}

void SceneManager::add_sceneLoaded(Ref<SceneLoadedHandler> handler) { ExchangeDelegateField(StaticsOf<SceneManager>().sceneLoaded, handler, true); }
void SceneManager::remove_sceneLoaded(Ref<SceneLoadedHandler> handler) { ExchangeDelegateField(StaticsOf<SceneManager>().sceneLoaded, handler, false); }
void SceneManager::add_sceneUnloaded(Ref<SceneUnloadedHandler> handler) { ExchangeDelegateField(StaticsOf<SceneManager>().sceneUnloaded, handler, true); }
void SceneManager::remove_sceneUnloaded(Ref<SceneUnloadedHandler> handler) { ExchangeDelegateField(StaticsOf<SceneManager>().sceneUnloaded, handler, false); }
void SceneManager::add_activeSceneChanged(Ref<ActiveSceneChangedHandler> handler)
{
    ExchangeDelegateField(StaticsOf<SceneManager>().activeSceneChanged, handler, true);
}
void SceneManager::remove_activeSceneChanged(Ref<ActiveSceneChangedHandler> handler)
{
    ExchangeDelegateField(StaticsOf<SceneManager>().activeSceneChanged, handler, false);
}

void SceneManager::Internal_SceneLoaded(Scene scene, LoadSceneMode mode)
{
    if (Ref<SceneLoadedHandler> handler = StaticsOf<SceneManager>().sceneLoaded; handler.Get())
        handler->Invoke(scene, mode);
}

void SceneManager::Internal_SceneUnloaded(Scene scene)
{
    if (Ref<SceneUnloadedHandler> handler = StaticsOf<SceneManager>().sceneUnloaded; handler.Get())
        handler->Invoke(scene);
}

void SceneManager::Internal_ActiveSceneChanged(Scene previous, Scene next)
{
    if (Ref<ActiveSceneChangedHandler> handler = StaticsOf<SceneManager>().activeSceneChanged; handler.Get())
        handler->Invoke(previous, next);
}

REDER_CLASS_BEGIN(SceneManager::SceneLoadedHandler, "RederEngine.SceneManagement", "SceneLoadedHandler")
REDER_CLASS_END()
REDER_CLASS_BEGIN(SceneManager::SceneUnloadedHandler, "RederEngine.SceneManagement", "SceneUnloadedHandler")
REDER_CLASS_END()
REDER_CLASS_BEGIN(SceneManager::ActiveSceneChangedHandler, "RederEngine.SceneManagement", "ActiveSceneChangedHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(SceneManager, "RederEngine.SceneManagement", "SceneManager")
    REDER_NESTED(SceneLoadedHandler);
    REDER_NESTED(SceneUnloadedHandler);
    REDER_NESTED(ActiveSceneChangedHandler);
    REDER_STATICS();
    REDER_STATIC_FIELD(allowLoadScene);
    REDER_STATIC_FIELD(sceneLoaded);
    REDER_STATIC_FIELD(sceneUnloaded);
    REDER_STATIC_FIELD(activeSceneChanged);
    REDER_METHOD(Internal_SceneLoaded);
    REDER_METHOD(Internal_SceneUnloaded);
    REDER_METHOD(Internal_ActiveSceneChanged);
    REDER_METHOD(get_sceneCount);
    REDER_METHOD(GetActiveScene);
    REDER_METHOD(GetSceneAt);
    REDER_STATIC_METHOD_SIGNATURE(LoadSceneAsync, Ref<AsyncOperation>(Ref<System::String>, LoadSceneMode));
    REDER_STATIC_METHOD_SIGNATURE(LoadSceneAsync, Ref<AsyncOperation>(int32_t, LoadSceneMode));
    REDER_STATIC_METHOD_SIGNATURE(LoadScene, Scene(Ref<System::String>));
    REDER_STATIC_METHOD_SIGNATURE(LoadScene, Scene(Ref<System::String>, LoadSceneParameters));
    REDER_STATIC_METHOD_SIGNATURE(LoadScene, Scene(Ref<System::String>, LoadSceneMode));
    REDER_METHOD(add_sceneLoaded);
    REDER_METHOD(remove_sceneLoaded);
    REDER_METHOD(add_sceneUnloaded);
    REDER_METHOD(remove_sceneUnloaded);
    REDER_METHOD(add_activeSceneChanged);
    REDER_METHOD(remove_activeSceneChanged);
    REDER_STATIC_METHOD_SIGNATURE(LoadScene, Scene(int32_t, LoadSceneMode));
    REDER_METHOD(LoadSceneAsyncNameIndexInternal);
    REDER_INTERNAL_CALL_SITE(icall::SceneManager_get_sceneCount);
    REDER_INTERNAL_CALL_SITE(icall::SceneManager_GetActiveScene_Injected);
    REDER_INTERNAL_CALL_SITE(icall::SceneManager_GetSceneAt_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SceneManagerAPIInternal, "RederEngine.SceneManagement", "SceneManagerAPIInternal")
    REDER_METHOD(LoadSceneAsyncNameIndexInternal);
    REDER_INTERNAL_CALL_SITE(icall::SceneManagerAPIInternal_LoadSceneAsyncNameIndexInternal_Injected);
REDER_CLASS_END()
} // namespace RederEngine::SceneManagement

REDER_VALUE_TYPE_BEGIN(RederEngine::SceneManagement::Scene, "RederEngine.SceneManagement", "Scene")
    REDER_FIELD(m_Handle);
    REDER_METHOD(get_handle);
    REDER_METHOD(get_name);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(Equals);
    REDER_METHOD(GetNameInternal);
    REDER_INTERNAL_CALL_SITE(icall::Scene_GetNameInternal);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::SceneManagement::LoadSceneParameters, "RederEngine.SceneManagement", "LoadSceneParameters")
    REDER_FIELD(m_LoadSceneMode);
    REDER_FIELD(m_LocalPhysicsMode);
    REDER_CONSTRUCTOR(void(RederEngine::SceneManagement::LoadSceneMode));
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::SceneManagement::LoadSceneMode, "RederEngine.SceneManagement", "LoadSceneMode")
    REDER_ENUM_VALUE(Single);
    REDER_ENUM_VALUE(Additive);
REDER_VALUE_TYPE_END()
