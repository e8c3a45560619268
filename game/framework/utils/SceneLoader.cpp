#include "game/framework/utils/SceneLoader.h"

#include "api/core/Application.h"
#include "api/core/SceneManager.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void SceneLoader::Load()
{
    FrameRateSetter::LoadScene(sceneName);
}

void FrameRateSetter::Start()
{
    RederEngine::Application::set_targetFrameRate(frameRate);
}

void FrameRateSetter::LoadScene(Ref<System::String> name)
{
    RederEngine::SceneManagement::SceneManager::LoadScene(name, RederEngine::SceneManagement::LoadSceneMode::Single);
}

REDER_CLASS_BEGIN(SceneLoader, "", "SceneLoader")
    REDER_FIELD(sceneName);
    REDER_METHOD(Load);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FrameRateSetter, "", "FrameRateSetter")
    REDER_FIELD(frameRate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(LoadScene);
REDER_CLASS_END()
