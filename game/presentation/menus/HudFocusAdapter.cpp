#include "game/presentation/menus/HudFocusAdapter.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedString.h"

void HudFocusAdapter::set_IsOn(bool)
{
    ThrowNew<System::NotImplementedException>(Str("A panel button has no on state."));
}

void HudFocusAdapter::Click()
{
    if (action)
        action->Invoke();
}

REDER_CLASS_BEGIN(HudFocusAdapter, "", "HudFocusAdapter")
    REDER_IMPLEMENTS(ISelectableControl);
    REDER_FIELD(action);
    REDER_METHOD(Init);
    REDER_METHOD(get_IsOn);
    REDER_METHOD(set_IsOn);
    REDER_METHOD(Click);
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
    REDER_METHOD(get_Kind);
    REDER_METHOD(get_IsHorizontal);
    REDER_METHOD(get_AdjustSpeed);
REDER_CLASS_END()
