// JumpPhysics: the game's one jump height turned into launch speeds under the current 2D gravity,
// and the ground mask of the hero's states.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"
#include "engine/scripting/runtime/ManagedStatics.h"

class JumpPhysics final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(JumpPhysics, RederEngine::MonoBehaviour);

    static constexpr float maxJumpHeight = 5.4451575f;
    static constexpr int32_t kGroundMask = 129; // layers 0 and 7

    struct Statics
    {
        float maxJumpSpeed;
        bool initialised;
    };

    // Takes the gravity of this moment; the level runtime calls it once the 2D physics settings
    // are loaded. Statics reset with the managed statics, so tests start over.
    static void StaticInit();
    static float get_MaxJumpSpeed();
    static int32_t GroundMask() { return kGroundMask; }
    // The speed along the direction that lifts a body at point to the jump height above base.
    static float SpeedToHeight(RederEngine::Vector2 direction, RederEngine::Vector2 base, RederEngine::Vector2 point, float scale);
    static bool IsRising(float vx, float vy, float width);
    static Ref<RederEngine::Component> GetComponentFromCollision(Ref<RederEngine::Collision2D> collision);
    static Ref<RederEngine::Component> GetComponentFromCollider(Ref<RederEngine::Collider2D> collider);
};
