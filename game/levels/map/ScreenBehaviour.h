// The base of the screens that the screen manager creates, configures and drives; standing in
// until the game's screen manager arrives.
#pragma once
#include "api/core/MonoBehaviour.h"

class ScreenBehaviour : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ScreenBehaviour, RederEngine::MonoBehaviour);
    void Hide() { set_enabled(false); }
    virtual bool get_KeepsScene() { return false; }
};
