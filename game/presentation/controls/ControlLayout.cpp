#include "game/presentation/controls/ControlLayout.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/controls/DirectionIndicators.h"
#include "game/presentation/controls/JoystickTouchPad.h"

using RederEngine::Object;

void ControlLayout::set_Mode(int32_t value)
{
    if (value == mode)
        return;
    mode = value;
    Rebuild();
}

bool ControlLayout::IsVisible()
{
    return get_IsActive() && Object::OperatorBool(arrows) && arrows->get_Shown();
}

void ControlLayout::Rebuild()
{
    if (Object::OperatorBool(arrows))
    {
        arrows->cachedMode = mode;
        arrows->Refresh();
    }
    if (Object::OperatorBool(pad))
        pad->set_JoystickAxes(mode);
}

REDER_CLASS_BEGIN(ControlLayout, "", "ControlLayout")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(mode);
    REDER_FIELD(arrows);
    REDER_FIELD(pad);
    REDER_METHOD(get_Mode);
    REDER_METHOD(set_Mode);
    REDER_METHOD(get_IsActive);
    REDER_METHOD(IsVisible);
    REDER_METHOD(Rebuild);
REDER_CLASS_END()
