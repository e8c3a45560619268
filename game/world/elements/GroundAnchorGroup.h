// A group of parts that anchors itself to the body it lands on: when a short ray below it meets a
// collider with a body, the parts go back to their rest places and, a frame later, each part's
// slider joint is connected to that body where the part stands. A cooldown follows each landing.
// Beside it, the character state base that keeps one value.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "game/characters/states/CharacterState.h"

namespace RederEngine
{
class Rigidbody2D;
class SliderJoint2D;
}

class AnchorPart final : public System::Object
{
    REDER_CLASS(AnchorPart, System::Object);
    Ref<RederEngine::Component> part;
    Ref<RederEngine::SliderJoint2D> joint;
    float restX;
    float restY;
    float jointAngle;
};

class GroundAnchorGroup final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GroundAnchorGroup, RederEngine::MonoBehaviour);
    static constexpr int32_t kGroundMask = 129;

    void ctor();
    bool IsCoolingDown();
    // Anchors the parts found the frame before, then looks for ground unless cooling down.
    void Update();
    // True when it found a body to anchor to.
    bool GroundCheck();
    void Anchor(Ref<RederEngine::Rigidbody2D> ground);
    RederEngine::Color get_GizmoColor() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    float cooldown;
    float cooldownUntil;
    Ref<System::Array<AnchorPart>> parts;
    float probeDistance;
    // The body the next frame anchors to.
    Ref<RederEngine::Rigidbody2D> pendingGround;
};

// A character state with one value of its own and no behaviour.
class CharacterValueState : public CharacterState
{
    REDER_CLASS(CharacterValueState, CharacterState);
    int32_t get_Value() { return value; }
    void set_Value(int32_t newValue) { value = newValue; }

    int32_t value;
};
