// A game script that moves the game on to another scene of the build: after a number of its
// Updates it loads the scene with the given build index (replacing the current one), once, and
// says so on the console.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"

class SceneSwitcher : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SceneSwitcher, RederEngine::MonoBehaviour);

    int32_t frames; // Updates before the load
    int32_t scene;  // build index of the scene to load

    void Update();

private:
    int32_t m_UpdatesSeen;
    bool m_Loaded;
};
