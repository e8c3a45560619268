#include "game/world/pieces/VariantSwitch.h"

#include <string>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void VariantSwitch::AddListener(Ref<VariantHandler> listener)
{
    listeners = CombineDelegates(listeners, listener);
}

void VariantSwitch::Switch(int32_t index, float duration)
{
    current = index;
    if (listeners.Get() != nullptr)
        listeners->Invoke(index, duration);
}

REDER_CLASS_BEGIN(VariantHandler, "", "VariantHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(VariantSwitch, "", "VariantSwitch")
    REDER_FIELD(current);
    REDER_FIELD(listeners);
    REDER_METHOD(get_Current);
    REDER_METHOD(AddListener);
    REDER_METHOD(Switch);
REDER_CLASS_END()
