#include "api/core/SceneManager.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::SceneManagement
{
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
    REDER_STATIC_FIELD(sceneLoaded);
    REDER_STATIC_FIELD(sceneUnloaded);
    REDER_STATIC_FIELD(activeSceneChanged);
    REDER_METHOD(Internal_SceneLoaded);
    REDER_METHOD(Internal_SceneUnloaded);
    REDER_METHOD(Internal_ActiveSceneChanged);
REDER_CLASS_END()
} // namespace RederEngine::SceneManagement

REDER_VALUE_TYPE_BEGIN(RederEngine::SceneManagement::Scene, "RederEngine.SceneManagement", "Scene")
    REDER_FIELD(m_Handle);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::SceneManagement::LoadSceneMode, "RederEngine.SceneManagement", "LoadSceneMode")
    REDER_ENUM_VALUE(Single);
    REDER_ENUM_VALUE(Additive);
REDER_VALUE_TYPE_END()
