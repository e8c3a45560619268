#include "game/presentation/controls/OrientedTouchControl.h"

#include "game/presentation/controls/ControlSchemeBase.h"

#include "api/core/Screen.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/touch/GestureListener.h"
#include "game/world/touch/HeroTouchControl.h"

int32_t ScreenOrientationSource::get_Orientation()
{
    return RederEngine::Screen::get_orientation();
}

int32_t OrientedTouchControl::GetOrientation()
{
    return RederEngine::Object::OperatorBool(orientationSource) ? orientationSource->get_Orientation() : kLandscapeLeft;
}

bool OrientedTouchControl::Interact(Ref<TouchEventArgs> args)
{
    const RederEngine::Vector2 p = HeroTouchControl::TouchWorldPoint(args);
    const WalkArgs request = WalkArgs::Create(false, kInteractKind, nullptr, nullptr, p.x, p.y);
    if (Ref<GestureListener> listener = get_Listener(); listener.Get() != nullptr && !listener->AllowWalk(request))
        return false;
    return walkRequestHandler && walkRequestHandler->Invoke(request) == kHandled;
}

REDER_CLASS_BEGIN(ScreenOrientationSource, "", "ScreenOrientationSource")
    REDER_METHOD(get_Orientation);
REDER_CLASS_END()

REDER_CLASS_BEGIN(OrientedTouchControl, "", "OrientedTouchControl")
    REDER_FIELD(orientationSource);
    REDER_FIELD(controlScheme);
    REDER_METHOD(GetOrientation);
    REDER_METHOD(OnTapped);
    REDER_METHOD(Interact);
REDER_CLASS_END()
