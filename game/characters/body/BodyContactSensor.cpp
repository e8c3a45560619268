#include "game/characters/body/BodyContactSensor.h"

#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::ContactPoint2D;
using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::RigidbodyType2D;
using RederEngine::Vector2;

Ref<Rigidbody2D> BodyContactSensor::get_ContactBody()
{
    return Object::OperatorBool(contactCollider) ? contactCollider->get_attachedRigidbody() : nullptr;
}

bool BodyContactSensor::get_CompanionActive()
{
    return Object::OperatorBool(companion) && companion->get_enabled();
}

void BodyContactSensor::SetCompanionEnabled(bool on)
{
    if (companion->get_enabled() != on)
        companion->set_enabled(on);
}

void BodyContactSensor::SetFlags(int32_t bits)
{
    contactFlags = (contactFlags & kStale) ? bits : (contactFlags | bits);
}

bool BodyContactSensor::IsPushPairing(const Ref<RederEngine::Collider2D>& other)
{
    Ref<Rigidbody2D> own = get_ContactBody();
    Ref<Rigidbody2D> theirs = Object::OperatorBool(other) ? other->get_attachedRigidbody() : nullptr;
    if (!Object::OperatorBool(own) || !Object::OperatorBool(theirs))
        return false;
    return own->get_bodyType() != RigidbodyType2D::Kinematic || theirs->get_bodyType() != RigidbodyType2D::Kinematic;
}

void BodyContactSensor::Scan()
{
    contactFlags |= kStale;
    if (!Object::OperatorBool(body))
        return;
    Ref<System::Array<ContactPoint2D>> contacts;
    const int32_t count = GameUtils::GetBodyContacts(body, contacts);
    const Vector2 centre = body->get_worldCenterOfMass();
    for (int32_t i = 0; i < count; ++i)
    {
        const ContactPoint2D& contact = (*contacts)[i];
        Vector2 normal = contact.normal;
        const Vector2 toCentre = centre - contact.point;
        if (normal.x * toCentre.x + normal.y * toCentre.y < 0.0f)
            normal = {-normal.x, -normal.y};
        if (normal.y > maxNormalY)
            continue;
        Ref<RederEngine::Collider2D> other = contact.get_collider();
        if (filter && !filter->Invoke(other))
            continue;
        const bool right = normal.x <= 0.0f;
        SetFlags(right ? kRight : kLeft);
        if (IsPushPairing(other))
            SetFlags(right ? kPushRight : kPushLeft);
    }
}

void BodyContactSensor::Release()
{
    if (!get_Condition())
        return;
    timeBecameFalse = RederEngine::Time::get_time() - kReleaseLead;
    contactCollider = nullptr;
}

ContactPoint2D BodyContactSensor::SideContact(ContactPoint2D contact, float x)
{
    if ((contact.normal.x < 0.0f) == (x < contact.point.x))
        return contact;
    return ContactPoint2D{};
}

ContactPoint2D BodyContactSensor::DropContact(ContactPoint2D contact)
{
    if (contact.normal.y < 0.0f && contact.point.y < body->get_position().y - kDropDepth)
        return ContactPoint2D{};
    return contact;
}

REDER_CLASS_BEGIN(BodyContactSensor, "", "BodyContactSensor")
    REDER_IMPLEMENTS(IConditionSource);
    REDER_FIELD(contactCollider);
    REDER_FIELD(body);
    REDER_FIELD(contactFlags);
    REDER_FIELD(filter);
    REDER_FIELD(maxNormalY);
    REDER_FIELD(timeBecameFalse);
    REDER_FIELD(timeBecameTrue);
    REDER_FIELD(companion);
    REDER_METHOD(get_ContactBody);
    REDER_METHOD(HasAnyFlag);
    REDER_METHOD(get_Condition);
    REDER_METHOD(get_TimeBecameTrue);
    REDER_METHOD(get_TimeBecameFalse);
    REDER_METHOD(get_CompanionActive);
    REDER_METHOD(SetCompanionEnabled);
    REDER_METHOD(Scan);
    REDER_METHOD(Release);
    REDER_METHOD(SideContact);
    REDER_METHOD(DropContact);
REDER_CLASS_END()
