#include "game/sample/SceneSwitcher.h"

#include <cstdio>
#include "api/core/SceneManager.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void SceneSwitcher::Update()
{
    if (m_Loaded || ++m_UpdatesSeen < frames)
        return;
    m_Loaded = true;
    // The engine API has no Debug.Log yet; the console is where a player run shows it.
    std::printf("SceneSwitcher: loading scene %d after %d frames\n", scene, m_UpdatesSeen);
    RederEngine::SceneManagement::SceneManager::LoadScene(scene, RederEngine::SceneManagement::LoadSceneMode::Single);
}

REDER_CLASS_BEGIN(SceneSwitcher, "", "SceneSwitcher")
    REDER_FIELD(frames);
    REDER_FIELD(scene);
    REDER_FIELD_ACCESS(m_UpdatesSeen, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Loaded, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()
