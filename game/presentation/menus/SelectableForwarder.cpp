#include "game/presentation/menus/SelectableForwarder.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"
REDER_CLASS_BEGIN(SelectableForwarder, "", "SelectableForwarder")
    REDER_IMPLEMENTS(ISelectableControl);
    REDER_FIELD(inner);
    REDER_METHOD(get_IsOn);
    REDER_METHOD(set_IsOn);
    REDER_METHOD(Click);
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
    REDER_METHOD(get_Kind);
    REDER_METHOD(get_IsHorizontal);
    REDER_METHOD(get_AdjustSpeed);
REDER_CLASS_END()
