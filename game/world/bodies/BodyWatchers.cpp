#include "game/world/bodies/BodyWatchers.h"

#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/services/audio/SoundKit.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/session/wiring/ObjectWiring.h"

using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::Time;
using RederEngine::Vector2;

namespace
{
constexpr float kForever = std::numeric_limits<float>::infinity();
}

void VelocityEventsElement::ctor()
{
    restThreshold = 0.01f;
    riseMargin = 2.0f;
    fallMargin = 2.0f;
    state = kAtRest;
}

Ref<System::Object> VelocityEventsElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 1)
        set_enabled(true);
    else if (inputId == 2)
        set_enabled(false);
    else
        body = Cast<Rigidbody2D>(value);
    return nullptr;
}

float VelocityEventsElement::Measure()
{
    const Vector2 v = body->get_velocity();
    switch (mode)
    {
    case kModeSpin:
        return std::fabs(body->get_angularVelocity());
    case kModeHorizontal:
        return std::fabs(v.x);
    case kModeVertical:
        return std::fabs(v.y);
    default:
        return std::sqrt(v.x * v.x + v.y * v.y);
    }
}

void VelocityEventsElement::Step()
{
    if (!Object::OperatorBool(body))
        return;
    const float v = Measure();
    if (state == kRising)
    {
        extreme = std::fmax(extreme, v);
        if (v < extreme - fallMargin)
        {
            ObjectWiring::Fire(this, 3, nullptr);
            state = kFalling;
            extreme = v;
            return;
        }
        CheckRest(v);
    }
    else if (state == kFalling)
    {
        extreme = std::fmin(extreme, v);
        if (v > extreme + riseMargin)
        {
            ObjectWiring::Fire(this, 2, nullptr);
            state = kRising;
            extreme = v;
            return;
        }
        CheckRest(v);
    }
    else if (v > restThreshold)
    {
        state = kFalling;
        ObjectWiring::Fire(this, 0, nullptr);
        extreme = v;
    }
}

void VelocityEventsElement::CheckRest(float v)
{
    if (v > restThreshold)
        return;
    state = kAtRest;
    ObjectWiring::Fire(this, 1, nullptr);
}

void HingeWithOutputsElement::Step()
{
    const float s = get_Joint()->get_jointSpeed();
    if (RederEngine::Mathf::NearlyEqual(s, 0.0f))
    {
        if (stopReported)
            return;
        stopReported = true;
    }
    else
        stopReported = false;
    ObjectWiring::Fire(this, 0, Box(s));
}

void BodySoundElement::ctor()
{
    contactTime = -1.0f;
    layerMask = 0x80001;
    rollingThreshold = 5.0f;
    impactThreshold = 5.0f;
}

void BodySoundElement::Setup()
{
    set_enabled(false);
    contactCount = 0;
    if (lossEvent != 0)
        body->get_gameObject()->AddComponent<BodySoundRelay>()->element = this;
}

void BodySoundElement::Activate()
{
    activeUntil = kForever;
    set_enabled(true);
}

void BodySoundElement::DeactivateSoon()
{
    activeUntil = Time::get_time() + 1.0f;
}

void BodySoundElement::Step()
{
    if (activeUntil > Time::get_time())
        UpdateRolling();
    else
    {
        if (rolling)
        {
            rolling = false;
            AkSoundEngine::PostEvent(rollStopEvent, get_gameObject());
        }
        set_enabled(false);
    }
    lastVelocity = body->get_velocity();
}

bool BodySoundElement::IsTouching()
{
    return Time::get_time() < contactTime + kContactMemory;
}

void BodySoundElement::UpdateRolling()
{
    SetRolling(IsTouching() && std::fabs(body->get_angularVelocity()) > rollingThreshold);
}

void BodySoundElement::SetRolling(bool on)
{
    if (rolling == on)
        return;
    rolling = on;
    AkSoundEngine::PostEvent(on ? rollStartEvent : rollStopEvent, get_gameObject());
}

bool BodySoundElement::AcceptsContact(Ref<RederEngine::Collision2D> collision)
{
    Ref<RederEngine::Collider2D> other = collision->get_collider();
    if (other->get_isTrigger())
        return false;
    return (static_cast<uint32_t>(layerMask) & (1u << other->get_gameObject()->get_layer())) != 0;
}

void BodySoundElement::OnContactBegin(Ref<RederEngine::Collision2D> collision)
{
    if (!AcceptsContact(collision))
        return;
    const Vector2 v = body->get_velocity();
    const Vector2 dv{v.x - lastVelocity.x, v.y - lastVelocity.y};
    if (!(contactTime + kContactMemory > Time::get_time()) && get_enabled() && dv.x * dv.x + dv.y * dv.y > impactThreshold * impactThreshold)
        PostImpact();
    contactCount += 1;
    contactTime = kForever;
}

void BodySoundElement::OnContactEnd(Ref<RederEngine::Collision2D> collision)
{
    if (!AcceptsContact(collision))
        return;
    contactCount -= 1;
    if (contactCount == 0)
        contactTime = Time::get_time();
}

void BodySoundElement::PostImpact()
{
    AkSoundEngine::PostEvent(impactEvent, get_gameObject());
}

bool BodySoundElement::OnBodyGone()
{
    if (get_enabled())
        AkSoundEngine::PostEvent(lossEvent, get_gameObject());
    return true;
}

void BodySoundElement::ReleaseSounds()
{
    AkSoundEngine::UnregisterGameObj(get_gameObject());
}

void BodySoundRelay::OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision)
{
    if (Object::OperatorBool(element))
        element->OnContactBegin(collision);
}

void BodySoundRelay::OnCollisionExit2D(Ref<RederEngine::Collision2D> collision)
{
    if (Object::OperatorBool(element))
        element->OnContactEnd(collision);
}

void BodySoundRelay::OnDestroy()
{
    if (Object::OperatorBool(element))
        element->OnBodyGone();
}

REDER_CLASS_BEGIN(VelocityEventsElement, "", "VelocityEventsElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(restThreshold);
    REDER_FIELD(riseMargin);
    REDER_FIELD(fallMargin);
    REDER_FIELD(extreme);
    REDER_FIELD(state);
    REDER_FIELD(mode);
    REDER_FIELD(body);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(Measure);
    REDER_METHOD(Step);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HingeWithOutputsElement, "", "HingeWithOutputsElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(stopReported);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Step);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BodySoundElement, "", "BodySoundElement")
    REDER_FIELD(activeUntil);
    REDER_FIELD(body);
    REDER_FIELD(lastVelocity);
    REDER_FIELD(contactCount);
    REDER_FIELD(contactTime);
    REDER_FIELD(rollStartEvent);
    REDER_FIELD(rollStopEvent);
    REDER_FIELD(impactEvent);
    REDER_FIELD(lossEvent);
    REDER_FIELD(layerMask);
    REDER_FIELD(rollingThreshold);
    REDER_FIELD(impactThreshold);
    REDER_FIELD(rolling);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Setup);
    REDER_METHOD(Start);
    REDER_METHOD(Activate);
    REDER_METHOD(DeactivateSoon);
    REDER_METHOD(Step);
    REDER_METHOD(Update);
    REDER_METHOD(IsTouching);
    REDER_METHOD(UpdateRolling);
    REDER_METHOD(SetRolling);
    REDER_METHOD(AcceptsContact);
    REDER_METHOD(OnContactBegin);
    REDER_METHOD(OnContactEnd);
    REDER_METHOD(PostImpact);
    REDER_METHOD(OnBodyGone);
    REDER_METHOD(ReleaseSounds);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BodySoundRelay, "", "BodySoundRelay")
    REDER_FIELD(element);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnCollisionEnter2D);
    REDER_METHOD(OnCollisionExit2D);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()
