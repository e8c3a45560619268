// Makes the touch dispatcher's injected-touch records from engine touches: every value copied
// as it is (finger id, phase, position, type), including phases the dispatcher skips.
#pragma once
#include "api/core/Input.h"
#include "game/services/input/TouchEventArgs.h"

class InjectedTouchRecord final : public System::Object
{
    REDER_CLASS(InjectedTouchRecord, System::Object);
    static InjectedTouch FromTouch(RederEngine::Touch touch);
};
