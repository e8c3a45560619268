// Small helpers beside the characters: a static ground test beside the hero's front point, a
// follower that turns a transform after a physics body, a component that switches itself from a
// numeric value and one that only holds a reference.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/PhysicsScene2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedArray.h"

class Hero;

class GroundProbe final : public System::Object
{
    REDER_CLASS(GroundProbe, System::Object);
    static constexpr float kBesideDistance = 0.65f;
    static constexpr float kProbeDepth = 0.8f;
    static constexpr int32_t kBufferSize = 15;

    struct Statics
    {
        Ref<System::Array<RederEngine::RaycastHit2D>> hits;
    };

    // Solid ground 0.65 along the ground from the grounded hero's front point, on the side away
    // from x; false for a NaN x or a hero in the air.
    static bool HasGroundBeside(Ref<Hero> hero, float x);
    static bool ProbeAlongGround(float px, float py, float nx, float ny, float d);
    // A collider that is not a trigger within 0.8 below; hits past the buffer's 15 are not seen.
    static bool AnySolidBelow(int32_t mask, float x, float y);
};

// Closes 2 percent of the remaining turn toward the body's rotation each step, the shorter way.
class RotationFollower final : public System::Object
{
    REDER_CLASS(RotationFollower, System::Object);
    void ctor(Ref<RederEngine::Transform> followed, Ref<RederEngine::Rigidbody2D> source)
    {
        target = followed;
        body = source;
    }
    void Step();

    Ref<RederEngine::Transform> target;
    Ref<RederEngine::Rigidbody2D> body;
    float angle; // radians
};

class EnableSwitch final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(EnableSwitch, RederEngine::MonoBehaviour);
    // Enabled when the boxed float, rounded half to even, is not 0.
    Ref<System::Object> OnValue(int32_t inputId, Ref<System::Object> value);
};

class ReferenceSlotComponent final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ReferenceSlotComponent, RederEngine::MonoBehaviour);
    Ref<RederEngine::Object> get_Reference() { return reference; }
    void set_Reference(Ref<RederEngine::Object> value) { reference = value; }

    Ref<RederEngine::Object> reference;
};
