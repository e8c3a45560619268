// A component switched on and off by the number an input brings.
#pragma once
#include "api/core/MonoBehaviour.h"

class EnableSwitch final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(EnableSwitch, RederEngine::MonoBehaviour);
    // Enabled when the boxed float, rounded half to even, is not 0.
    Ref<System::Object> OnValue(int32_t inputId, Ref<System::Object> value);
};
