#include "game/world/touch/GestureListener.h"
#include "game/world/touch/HeroTouchControl.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(GestureListener, "", "GestureListener")
    REDER_METHOD(AllowWalk);
    REDER_METHOD(ConfirmGrow);
    REDER_METHOD(PreviewGrow);
    REDER_METHOD(BeginTouch);
    REDER_METHOD(EndTouch);
    REDER_METHOD(UpdateSwipe);
REDER_CLASS_END()
