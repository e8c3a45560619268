#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/PhysicsScene2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedArray.h"

class Hero;

class ReferenceSlotComponent final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ReferenceSlotComponent, RederEngine::MonoBehaviour);
    Ref<RederEngine::Object> get_Reference() { return reference; }
    void set_Reference(Ref<RederEngine::Object> value) { reference = value; }

    Ref<RederEngine::Object> reference;
};
