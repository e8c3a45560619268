#include "game/world/contraptions/RopeWinch.h"

#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Quaternion.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/GameMath.h"
#include "game/characters/ropes/Rope.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

void RopeWinch::ctor()
{
    targetForce = 5.0f;
    maxLinks = 5;
    speed = 2.5f;
    springRamp = -1.0f;
    reportedLeft = std::numeric_limits<float>::quiet_NaN();
}

Ref<RopeWinch> RopeWinch::Create(Ref<RederEngine::Transform> parent, Ref<Rope> rope, Ref<RederEngine::Joint2D> forceJoint, int32_t maxLinks,
                                 Ref<RederEngine::Rigidbody2D> winchBody, float speed, float targetForce)
{
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("RopeWinch"));
    Ref<RopeWinch> winch = object->AddComponent<RopeWinch>();
    winch->rope = rope;
    winch->forceJoint = forceJoint;
    winch->maxLinks = maxLinks;
    winch->winchBody = winchBody;
    winch->speed = speed;
    winch->targetForce = targetForce;
    Ref<RederEngine::Transform> transform = object->get_transform();
    transform->SetParent(parent, false);
    transform->set_localPosition(rope->GetLink(0)->transform->get_localPosition());
    transform->set_localRotation(RederEngine::Quaternion::get_identity());
    return winch;
}

void RopeWinch::Start()
{
    if (!Object::OperatorBool(ownTransform))
        ownTransform = get_transform();
    position = 0.0f;
    ConnectSpring();
}

int32_t RopeWinch::get_TopLinkIndex()
{
    return static_cast<int32_t>(std::trunc(position));
}

int32_t RopeWinch::IndexAt(float reelPosition)
{
    // A max link count above the rope's, or a forced position outside it, stays on its end links.
    const float whole = std::trunc(reelPosition);
    const int32_t last = rope->get_LinkCount() - 1;
    if (!(whole > 0.0f))
        return 0;
    return whole >= static_cast<float>(last) ? last : static_cast<int32_t>(whole);
}

float RopeWinch::HangingWeight()
{
    const float g = RederEngine::Physics2D::get_gravity().y;
    return -g * rope->mass * static_cast<float>(rope->get_LinkCount() - IndexAt(position));
}

void RopeWinch::ConnectSpring()
{
    Ref<RopeLink> first = rope->GetLink(0);
    first->body->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    if (!Object::OperatorBool(winchBody))
    {
        winchBody = get_gameObject()->AddComponent<RederEngine::Rigidbody2D>();
        winchBody->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    }
    spring = winchBody->get_gameObject()->AddComponent<RederEngine::SpringJoint2D>();
    spring->set_connectedBody(first->body);
    spring->set_connectedAnchor({0.0f, 0.0f});
    spring->set_frequency(0.0f);
    spring->set_distance(0.01f);
    spring->set_dampingRatio(0.2f);
    // The spring lives through its ramp and goes when the ramp ends.
    springRamp = 0.0f;
}

void RopeWinch::ReelStep(float deltaTime)
{
    const int32_t k0 = IndexAt(position);
    Ref<RopeLink> from = rope->GetLink(k0);
    float next = targetForce;
    if (maxLinks > 0)
    {
        if (targetForce > 0.0f)
        {
            const bool viaForceJoint = Object::OperatorBool(forceJoint);
            Ref<RederEngine::Joint2D> measured = viaForceJoint ? forceJoint : Ref<RederEngine::Joint2D>(spring.Get());
            const float wanted = viaForceJoint ? targetForce : targetForce + HangingWeight();
            const Vector2 reaction = Object::OperatorBool(measured) ? measured->GetReactionForce(deltaTime) : Vector2{0.0f, 0.0f};
            const float F = std::sqrt(reaction.x * reaction.x + reaction.y * reaction.y);
            control += (wanted - F - control) * 0.05f;
        }
        else
        {
            const bool free = rope->grabCount < 1;
            control = (free && targetForce >= -1.5f) || (!free && targetForce < -1.5f) ? 1.0f : -1.0f;
        }
        const Vector3 winchAt = ownTransform->get_position();
        from->body->MovePosition({winchAt.x, from->body->get_position().y});
        const float step = deltaTime * speed / from->length;
        next = control > 0.0f ? position + step : position - step;
        next = std::fmax(0.001f, std::fmin(next, static_cast<float>(maxLinks) - 0.001f));
    }
    position = next;
    const int32_t k1 = IndexAt(position);
    Ref<RopeLink> top = rope->GetLink(k1);
    if (k1 != k0)
    {
        from->body->set_bodyType(RederEngine::RigidbodyType2D::Dynamic);
        top->body->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
        for (int32_t i = k0; i < k1; ++i)
            rope->GetLink(i)->body->set_simulated(false);
        for (int32_t i = k1; i < k0; ++i)
            rope->GetLink(i)->body->set_simulated(true);
    }
    const float r = top->body->get_rotation();
    const float h = GameMath::WrapDegrees(180.0f - r);
    top->body->MoveRotation(GameMath::MoveTowards(r, r + h, deltaTime * 10.0f));
    const Vector2 start = (*rope->path)[0];
    const float u = position - std::floor(position);
    const Vector3 at = rope->get_Root()->TransformPoint({start.x, start.y + u * from->length, 0.0f});
    top->body->MovePosition({at.x, at.y});
    const float left = static_cast<float>(maxLinks) - position;
    if (onReport.Get() != nullptr && !(left == reportedLeft))
    {
        reportedLeft = left;
        onReport->Invoke(left);
    }
}

void RopeWinch::PullStep()
{
    Ref<RopeLink> top = rope->GetLink(IndexAt(position));
    const Vector3 winchAt = ownTransform->get_position();
    const Vector2 at = top->body->get_position();
    Vector2 direction{winchAt.x - at.x, winchAt.y - at.y};
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length > 0.0f)
        direction = direction / length;
    top->body->AddForce(direction * (targetForce + HangingWeight()));
    top->body->set_velocity(top->body->get_velocity() * 0.9f);
}

void RopeWinch::Update()
{
    const float deltaTime = RederEngine::Time::get_deltaTime();
    if (springRamp >= 0.0f)
    {
        springRamp += deltaTime;
        if (springRamp >= kSpringRampSeconds)
        {
            springRamp = -1.0f;
            Object::Destroy(spring);
        }
        else if (Object::OperatorBool(spring))
            spring->set_frequency(springRamp / kSpringRampSeconds * 5.0f);
    }
    ReelStep(deltaTime);
}

void RopeWinch::FixedUpdate()
{
    PullStep();
}

REDER_CLASS_BEGIN(RopeWinch, "", "RopeWinch")
    REDER_FIELD(ownTransform);
    REDER_FIELD(targetForce);
    REDER_FIELD(rope);
    REDER_FIELD(maxLinks);
    REDER_FIELD(speed);
    REDER_FIELD(position);
    REDER_FIELD(winchBody);
    REDER_FIELD(spring);
    REDER_FIELD(control);
    REDER_FIELD(forceJoint);
    REDER_FIELD_ACCESS(springRamp, kFieldPrivate);
    REDER_FIELD_ACCESS(onReport, kFieldPrivate);
    REDER_FIELD_ACCESS(reportedLeft, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Create);
    REDER_METHOD(Start);
    REDER_METHOD(set_TargetForce);
    REDER_METHOD(get_TopLinkIndex);
    REDER_METHOD(get_Position);
    REDER_METHOD(ConnectSpring);
    REDER_METHOD(ReelStep);
    REDER_METHOD(PullStep);
    REDER_METHOD(Update);
    REDER_METHOD(FixedUpdate);
REDER_CLASS_END()
