// Probes for solid ground beside the hero and below a point.
#pragma once
#include "api/physics2d/PhysicsScene2D.h"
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
