#include "game/services/input/InjectedTouchRecord.h"

#include "engine/scripting/runtime/ClassRegistration.h"

InjectedTouch InjectedTouchRecord::FromTouch(RederEngine::Touch touch)
{
    const RederEngine::Vector2 position = touch.get_position();
    return InjectedTouch{touch.get_fingerId(), touch.get_phase(), position.x, position.y, touch.get_type()};
}

REDER_CLASS_BEGIN(InjectedTouchRecord, "", "InjectedTouchRecord")
    REDER_METHOD(FromTouch);
REDER_CLASS_END()
