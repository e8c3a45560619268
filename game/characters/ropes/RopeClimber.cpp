#include "game/characters/ropes/RopeClimber.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/GameMath.h"
#include "game/characters/ropes/Rope.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
bool InLayers(RederEngine::LayerMask mask, Ref<RederEngine::Collider2D> collider)
{
    return ((mask.m_Mask >> collider->get_gameObject()->get_layer()) & 1) != 0;
}

// The rope whose link the collider is, when it may be held: a named link of the rope's own object.
bool FindHeldLink(Ref<RederEngine::Collider2D> collider, Ref<Rope>& rope, int32_t& index)
{
    if (!Rope::TryGetRopeOfLink(collider->get_transform(), rope))
        return false;
    index = Rope::GetLinkIndex(rope, collider->get_transform());
    return index >= 0 && index < rope->get_LinkCount();
}
} // namespace

void RopeClimber::ctor()
{
    sideThreshold = -1.0f;
    climbSpeedFactor = 250;
}

void RopeClimber::Setup()
{
    ownTransform = get_transform();
    CreateHand();
    CreateSlider();
    SetAttached(false);
    if (ropeFilter.Get() == nullptr)
        ropeFilter = RopeFilter::FromLambda([](Ref<Rope>) { return true; });
}

void RopeClimber::CreateHand()
{
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("RopeHand"));
    handTransform = object->get_transform();
    handTransform->SetParent(ownTransform, false);
    hand = object->AddComponent<RederEngine::Rigidbody2D>();
    hand->set_drag(0.5f);
    hand->set_mass(body->get_mass() * 0.2f);
    hinge = object->AddComponent<RederEngine::HingeJoint2D>();
    hinge->set_connectedBody(body);
    hinge->set_autoConfigureConnectedAnchor(false);
    hinge->set_connectedAnchor({0.0f, 1.2f});
}

void RopeClimber::CreateSlider()
{
    slider = hand->get_gameObject()->AddComponent<RederEngine::SliderJoint2D>();
    slider->set_autoConfigureAngle(false);
    slider->set_autoConfigureConnectedAnchor(false);
    slider->set_angle(90.0f);
    slider->set_useMotor(true);
    slider->set_motor({0.0f, 300.0f});
}

void RopeClimber::TryGrab(Ref<RederEngine::Collider2D> collider)
{
    if (attached || !InLayers(linkLayers, collider))
        return;
    Ref<Rope> found;
    int32_t index = -1;
    // A collider that is no numbered link of the rope cannot be held: ignored before anything changes.
    if (!FindHeldLink(collider, found, index))
        return;
    if (!(regrabCooldown < 0.0f) && Object::OperatorEquals(found, rope))
        return;
    if (!ropeFilter->Invoke(found))
        return;
    attached = true;
    AttachToLink(found, index);
    set_enabled(true);
    inRange = false;
    grabTime = RederEngine::Time::get_time();
    Climb(0.0f, 0.0f);
}

void RopeClimber::OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision)
{
    TryGrab(collision->get_collider());
}

void RopeClimber::AttachToLink(Ref<Rope> target, int32_t index)
{
    Ref<RopeLink> link = target->GetLink(index);
    hand->set_rotation(link->body->get_rotation());
    linkIndex = index;
    slider->set_connectedBody(link->body);
    SetAttached(true);
    if (!Object::OperatorEquals(target, rope))
    {
        if (Object::OperatorBool(rope))
            rope->Release(body);
        rope = target;
        rope->Grab(body);
    }
    UpdateOrientation(link);
}

void RopeClimber::SetAttached(bool on)
{
    if (slider->get_enabled() == on)
        return;
    slider->set_enabled(on);
    handTransform->set_localPosition({0.0f, 0.4f, 0.0f});
    hand->SetKinematic(!on);
    hinge->set_enabled(on);
    if (on)
        hand->set_velocity(body->get_velocity());
}

void RopeClimber::UpdateOrientation(Ref<RopeLink> link)
{
    float angle = 0.0f;
    if (rope->get_LinkCount() == 1)
        orientation = kTowardPlusX;
    else if (sideThreshold >= 0.0f)
    {
        const Vector3 u = link->get_Up();
        if (std::fabs(u.x) > sideThreshold)
        {
            orientation = u.x > 0.0f ? kTowardPlusX : kTowardMinusX;
            angle = u.x > 0.0f ? 90.0f : -90.0f;
        }
        else
        {
            orientation = u.y < 0.0f ? kDownward : kUpward;
            angle = u.y < 0.0f ? 180.0f : 0.0f;
        }
    }
    else
    {
        const bool rises = rope->GetLink(0)->transform->get_position().y < rope->GetLink(rope->get_LinkCount() - 1)->transform->get_position().y;
        orientation = rises ? kUpward : kDownward;
        angle = rises ? 0.0f : 180.0f;
    }
    // The body turns the short way to the locked angle.
    const float d = angle - (body->get_rotation() - hand->get_rotation());
    const float e = GameMath::WrapDegrees(d);
    const float locked = angle - (d - e);
    hinge->set_useLimits(true);
    hinge->set_limits({locked, locked});
}

void RopeClimber::UpdateOrientationNow()
{
    UpdateOrientation(get_CurrentLink());
}

void RopeClimber::SetMotorSpeed(float speed)
{
    RederEngine::JointMotor2D motor = slider->get_motor();
    motor.m_MotorSpeed = speed;
    slider->set_motor(motor);
}

float RopeClimber::Climb(float x, float y)
{
    if (RederEngine::Mathf::NearlyEqual(x, lastInput.x) && RederEngine::Mathf::NearlyEqual(y, lastInput.y))
        return get_MotorSpeed();
    lastInput = {x, y};
    if (!Object::OperatorBool(rope))
        return get_MotorSpeed();
    Ref<RopeLink> link = get_CurrentLink();
    const Vector2 direction = FlatVector(rope->get_LinkCount() == 1 ? link->transform->get_rightDirection() : link->get_Up());
    const float g = x * direction.x + y * direction.y;
    const float speed = (std::fabs(g) < 0.55f ? 0.0f : -g) * static_cast<float>(climbSpeedFactor);
    SetMotorSpeed(speed);
    Vector3 ignored{};
    ClampToRope(ignored);
    return speed;
}

bool RopeClimber::GetClimbLimits(float& nearMargin, float& farMargin)
{
    const Vector3 margins = rope->get_ClimbMargins();
    // (top, side, bottom): the top margin is near the start of a downward rope.
    nearMargin = orientation == kDownward ? margins.x : (orientation == kUpward ? margins.z : margins.y);
    farMargin = orientation == kDownward ? margins.z : (orientation == kUpward ? margins.x : margins.y);
    const float length = rope->linkLength * static_cast<float>(rope->get_LinkCount());
    const bool isShort = nearMargin + farMargin > length;
    if (isShort)
    {
        const float scale = length / (nearMargin + farMargin);
        nearMargin *= scale;
        farMargin *= scale;
    }
    return isShort;
}

void RopeClimber::PlaceHand(float x)
{
    Ref<RopeLink> link = get_CurrentLink();
    const Vector3 at = link->transform->get_position(), up = link->get_Up();
    hand->set_position({at.x - up.x * x, at.y - up.y * x});
}

bool RopeClimber::ClampToRope(Vector3& handPosition)
{
    const float a = rope->linkLength;
    const int32_t n = rope->get_LinkCount(), i = linkIndex;
    const float t = slider->get_jointTranslation();
    float nearMargin = 0.0f, farMargin = 0.0f;
    const bool isShort = GetClimbLimits(nearMargin, farMargin);
    const float speed = get_MotorSpeed();

    bool result = true;
    const float g = nearMargin - a * static_cast<float>(i);
    if (a < g)
    {
        // 7.5 % past the link's far end, so the next step hands it on.
        PlaceHand(-1.075f * a);
        if (isShort || speed > 0.0f)
            SetMotorSpeed(0.0f);
        handPosition = {0.0f, 0.0f, 0.0f};
        result = false;
    }
    else if (-t < g)
    {
        PlaceHand(-g);
        if (isShort || speed > 0.0f)
            SetMotorSpeed(0.0f);
    }
    const float h = farMargin - a * static_cast<float>(n - i - 1);
    if (a < h)
    {
        PlaceHand(0.075f * a);
        if (isShort || speed < 0.0f)
            SetMotorSpeed(0.0f);
        result = !result;
    }
    else if (a + t < h)
    {
        PlaceHand(h - a);
        if (isShort || speed < 0.0f)
            SetMotorSpeed(0.0f);
    }
    const Vector2 at = hand->get_position();
    handPosition = {at.x, at.y, 0.0f};
    return result;
}

void RopeClimber::FixedUpdate()
{
    regrabCooldown -= RederEngine::Time::get_deltaTime();
    if (!attached)
    {
        if (regrabCooldown < 0.0f)
        {
            if (Object::OperatorBool(rope))
                rope->Release(body);
            rope = nullptr;
            set_enabled(false);
        }
        return;
    }
    Ref<RopeLink> link = get_CurrentLink();
    const float m = slider->get_motor().get_maximumMotorForce();
    const Vector2 pull = hinge->GetReactionForce(RederEngine::Time::get_fixedDeltaTime());
    const bool tornOff = pull.x * pull.x + pull.y * pull.y > 4.0f * m * m && RederEngine::Time::get_time() - grabTime > 0.2f;
    if (!link->body->get_simulated() || !link->transform->get_gameObject()->get_activeInHierarchy() || tornOff)
    {
        Detach();
        return;
    }
    inRange = ClampToRope(handOffset);
    const Vector2 anchor = hinge->get_connectedAnchor();
    handOffset = {handOffset.x - anchor.x, handOffset.y - anchor.y, handOffset.z};
    const float t = slider->get_jointTranslation();
    const float B = link->length, D = 0.05f * B;
    if (t > D && linkIndex >= 1)
    {
        AttachToLink(rope, linkIndex - 1);
        PlaceHand(t - get_CurrentLink()->length);
    }
    else if (t < -B - D && linkIndex + 1 < rope->get_LinkCount())
    {
        AttachToLink(rope, linkIndex + 1);
        PlaceHand(t + get_CurrentLink()->length);
    }
}

void RopeClimber::ReleaseWithCooldown(float seconds)
{
    regrabCooldown = std::fmax(regrabCooldown, seconds);
    if (attached)
        Detach();
}

void RopeClimber::Detach()
{
    SetAttached(false);
    attached = false;
}

void RopeClimber::SetHandActive(bool on)
{
    hand->SetKinematic(!on);
    slider->set_enabled(on);
}

Ref<RopeLink> RopeClimber::get_CurrentLink()
{
    return rope->GetLink(linkIndex);
}

Vector2 RopeClimber::get_ClimbDirection()
{
    return attached ? FlatVector(get_CurrentLink()->get_Up()) : Vector2{1.0f, 0.0f};
}

void RopeClimber::SplitDistances(float& p, float& q, int32_t& pLinks, int32_t& qLinks)
{
    const float a = rope->linkLength;
    if (p + q > a * static_cast<float>(rope->get_LinkCount()))
    {
        p = q = a / 2.0f;
        pLinks = qLinks = 0;
        return;
    }
    pLinks = static_cast<int32_t>(std::trunc(p / a));
    qLinks = static_cast<int32_t>(std::trunc(q / a));
    TruncatedRemainder(p, a);
    TruncatedRemainder(q, a);
}

void RopeClimber::TruncatedRemainder(float& value, float step)
{
    value = value - std::trunc(value / step) * step;
}

int32_t RopeClimber::DirectionCode(float x, float y)
{
    if (std::fabs(x) > std::fabs(y))
        return x > 0.1f ? 2 : (x < -0.1f ? 3 : 500);
    return y > 0.1f ? 0 : (y < -0.1f ? 1 : 500);
}

void RopeRider::Setup()
{
    slider = body->get_gameObject()->AddComponent<RederEngine::SliderJoint2D>();
    slider->set_useMotor(true);
    slider->set_autoConfigureAngle(false);
    slider->set_autoConfigureConnectedAnchor(false);
    slider->set_motor({0.0f, 300.0f});
    SetAttached(false);
}

void RopeRider::SetAttached(bool on)
{
    slider->set_enabled(on);
    set_enabled(on);
    if (Object::OperatorBool(rope))
    {
        rope->Release(body);
        rope = nullptr;
    }
}

void RopeRider::TryGrab(Ref<RederEngine::Collider2D> collider)
{
    if (attached || !InLayers(linkLayers, collider))
        return;
    Ref<Rope> found;
    int32_t index = -1;
    if (!FindHeldLink(collider, found, index))
        return;
    if (ropeFilter.Get() != nullptr && !ropeFilter->Invoke(found))
        return;
    attached = true;
    AttachToLink(found, index);
    Refresh();
}

void RopeRider::AttachToLink(Ref<Rope> target, int32_t index)
{
    Ref<RopeLink> link = target->GetLink(index);
    const float own = body->get_rotation();
    body->set_rotation(own + GameMath::WrapDegrees(link->body->get_rotation() - own));
    linkIndex = index;
    slider->set_connectedBody(link->body);
    SetAttached(true);
    rope = target;
    rope->Grab(body);
}

void RopeRider::Refresh()
{
    ropeRises = rope->GetLink(0)->transform->get_position().y < rope->GetLink(rope->get_LinkCount() - 1)->transform->get_position().y;
}

void RopeRider::Detach()
{
    SetAttached(false);
    attached = false;
}

void RopeRider::ReleaseWithCooldown(float seconds)
{
    regrabCooldown = std::fmax(regrabCooldown, seconds);
    if (attached)
        Detach();
}

Ref<RopeLink> RopeRider::get_CurrentLink()
{
    return rope->GetLink(linkIndex);
}

REDER_CLASS_BEGIN(RopeClimber, "", "RopeClimber")
    REDER_FIELD(body);
    REDER_FIELD(sideThreshold);
    REDER_FIELD(hand);
    REDER_FIELD(attached);
    REDER_FIELD(linkIndex);
    REDER_FIELD(rope);
    REDER_FIELD(grabTime);
    REDER_FIELD(inRange);
    REDER_FIELD(handOffset);
    REDER_FIELD(slider);
    REDER_FIELD(hinge);
    REDER_FIELD(regrabCooldown);
    REDER_FIELD(ownTransform);
    REDER_FIELD(orientation);
    REDER_FIELD(handTransform);
    REDER_FIELD_ACCESS(ropeFilter, kFieldPrivate);
    REDER_FIELD(lastInput);
    REDER_FIELD(climbSpeedFactor);
    REDER_FIELD(linkLayers);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Setup);
    REDER_METHOD(Start);
    REDER_METHOD(TryGrab);
    REDER_METHOD(OnCollisionEnter2D);
    REDER_METHOD(AttachToLink);
    REDER_METHOD(SetAttached);
    REDER_METHOD(Climb);
    REDER_METHOD(ClampToRope).Out(0);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(ReleaseWithCooldown);
    REDER_METHOD(Detach);
    REDER_METHOD(UpdateOrientationNow);
    REDER_METHOD(SetHandActive);
    REDER_METHOD(get_CurrentLink);
    REDER_METHOD(get_ClimbDirection);
    REDER_METHOD(get_IsSideways);
    REDER_METHOD(get_IsUpwardOrLeft);
    REDER_METHOD(get_InRange);
    REDER_METHOD(get_Attached);
    REDER_METHOD(get_Rope);
    REDER_METHOD(get_LinkIndex);
    REDER_METHOD(get_MotorSpeed);
    REDER_METHOD(get_AttachPoint);
    REDER_METHOD(TruncatedRemainder);
    REDER_METHOD(DirectionCode);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RopeRider, "", "RopeRider")
    REDER_FIELD(attached);
    REDER_FIELD(rope);
    REDER_FIELD(linkIndex);
    REDER_FIELD(regrabCooldown);
    REDER_FIELD(slider);
    REDER_FIELD(ropeRises);
    REDER_FIELD(body);
    REDER_FIELD(linkLayers);
    REDER_FIELD_ACCESS(ropeFilter, kFieldPrivate);
    REDER_METHOD(Setup);
    REDER_METHOD(Start);
    REDER_METHOD(TryGrab);
    REDER_METHOD(AttachToLink);
    REDER_METHOD(SetAttached);
    REDER_METHOD(Detach);
    REDER_METHOD(ReleaseWithCooldown);
    REDER_METHOD(Refresh);
    REDER_METHOD(get_Rope);
    REDER_METHOD(get_LinkIndex);
    REDER_METHOD(get_CurrentLink);
    REDER_METHOD(get_JointSpeed);
REDER_CLASS_END()
