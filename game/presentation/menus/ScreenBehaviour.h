// The base of the game's screens: the windows the map menu switches between and the map's own
// screens (title, map, camera menu, deferred call, record browser).
#pragma once
#include "api/core/MonoBehaviour.h"

class ScreenBehaviour : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ScreenBehaviour, RederEngine::MonoBehaviour);
    static constexpr int32_t kFreePointer = 0;
    static constexpr int32_t kHiddenPointer = 1;
    // Each screen shows or hides itself; the base only switches itself off.
    virtual void SetShown(bool) { set_enabled(false); }
    virtual int32_t GetCursorMode() { return kFreePointer; }
    // Whether the game's mode component should stop play while the screen shows.
    virtual bool IsBlocking() { return false; }
};
