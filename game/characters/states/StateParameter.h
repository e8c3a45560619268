// A setting handed to a created character state.
#pragma once
#include "api/physics2d/Rigidbody2D.h"

// One setting handed to the created state before the character enters it.
class StateParameter final : public System::Object
{
    REDER_CLASS(StateParameter, System::Object);
    Ref<System::String> name;
    float value;
    Ref<RederEngine::Object> reference;
};
