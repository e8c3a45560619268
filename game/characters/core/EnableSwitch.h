#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/PhysicsScene2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedArray.h"

class Hero;

class EnableSwitch final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(EnableSwitch, RederEngine::MonoBehaviour);
    // Enabled when the boxed float, rounded half to even, is not 0.
    Ref<System::Object> OnValue(int32_t inputId, Ref<System::Object> value);
};
