// Hanging on ropes. RopeClimber holds a character's body by a small hand body: a hinge joins hand
// and character, a motorised slider joins the hand to the current link, so the motor moves the
// hand along the link, and the hand is handed over to the next link past a link's end; climb
// limits near the rope's ends come from the kind's margins. RopeRider is the lighter kind for other
// bodies: the slider sits on the rider's own body, with no hand, no climbing and no limits.
#pragma once
#include "api/core/Gradient.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class Rope;
class RopeLink;

using RopeFilter = System::FuncOf<Rope, bool>;

class RopeClimber final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RopeClimber, RederEngine::MonoBehaviour);
    // Orientations: the direction of the current link's up axis.
    static constexpr int32_t kDownward = 0;
    static constexpr int32_t kUpward = 1;
    static constexpr int32_t kTowardMinusX = 2;
    static constexpr int32_t kTowardPlusX = 3;

    void ctor();
    void Setup();
    void Start() { Setup(); }
    // Takes hold of the link the collider belongs to; ignored when it cannot be held.
    void TryGrab(Ref<RederEngine::Collider2D> collider);
    // The character's body touching a link is what grabs it.
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision);
    void AttachToLink(Ref<Rope> rope, int32_t index);
    void SetAttached(bool on);
    // The motor speed the stick input gives along the link.
    float Climb(float x, float y);
    // Keeps the hand inside the climbing limits; false when it had to be moved on past an end.
    bool ClampToRope(RederEngine::Vector3& handPosition);
    // The near and far limits of the current orientation, scaled down on a short rope (answered).
    bool GetClimbLimits(float& nearMargin, float& farMargin);
    void FixedUpdate();
    void ReleaseWithCooldown(float seconds);
    void Detach();
    void UpdateOrientationNow();
    void SetHandActive(bool on);
    Ref<RopeLink> get_CurrentLink();
    RederEngine::Vector2 get_ClimbDirection();
    bool get_IsSideways() const { return orientation > 1; }
    bool get_IsUpwardOrLeft() const { return orientation == kUpward || orientation == kTowardMinusX; }
    bool get_InRange() const { return inRange; }
    bool get_Attached() const { return attached; }
    Ref<Rope> get_Rope() { return rope; }
    int32_t get_LinkIndex() const { return linkIndex; }
    float get_MotorSpeed() { return slider->get_motor().get_motorSpeed(); }
    // Where the hand holds the rope: a jump off counts its height from here.
    RederEngine::Vector2 get_AttachPoint() { return hand->get_position(); }
    // p and q are split into whole links (counted out) and their remainders.
    void SplitDistances(float& p, float& q, int32_t& pLinks, int32_t& qLinks);
    static void TruncatedRemainder(float& value, float step);
    static int32_t DirectionCode(float x, float y);

    Ref<RederEngine::Rigidbody2D> body;
    float sideThreshold;
    Ref<RederEngine::Rigidbody2D> hand;
    bool attached;
    int32_t linkIndex;
    Ref<Rope> rope;
    float grabTime;
    bool inRange;
    RederEngine::Vector3 handOffset;
    Ref<RederEngine::SliderJoint2D> slider;
    Ref<RederEngine::HingeJoint2D> hinge;
    float regrabCooldown;
    Ref<RederEngine::Transform> ownTransform;
    int32_t orientation;
    Ref<RederEngine::Transform> handTransform;
    Ref<RopeFilter> ropeFilter;
    RederEngine::Vector2 lastInput;
    int32_t climbSpeedFactor;
    RederEngine::LayerMask linkLayers;

private:
    void CreateHand();
    void CreateSlider();
    void UpdateOrientation(Ref<RopeLink> link);
    // Hand position = link position - link up * x.
    void PlaceHand(float x);
    void SetMotorSpeed(float speed);
};

class RopeRider final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RopeRider, RederEngine::MonoBehaviour);
    void Setup();
    void Start() { Setup(); }
    void TryGrab(Ref<RederEngine::Collider2D> collider);
    void AttachToLink(Ref<Rope> rope, int32_t index);
    void SetAttached(bool on);
    void Detach();
    void ReleaseWithCooldown(float seconds);
    void Refresh();
    Ref<Rope> get_Rope() { return rope; }
    int32_t get_LinkIndex() const { return linkIndex; }
    Ref<RopeLink> get_CurrentLink();
    float get_JointSpeed() { return slider->get_jointSpeed(); }

    bool attached;
    Ref<Rope> rope;
    int32_t linkIndex;
    float regrabCooldown;
    Ref<RederEngine::SliderJoint2D> slider;
    bool ropeRises;
    Ref<RederEngine::Rigidbody2D> body;
    RederEngine::LayerMask linkLayers;
    Ref<RopeFilter> ropeFilter;
};
