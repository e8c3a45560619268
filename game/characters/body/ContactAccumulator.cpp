#include "game/characters/body/ContactAccumulator.h"

#include <algorithm>
#include "api/physics2d/Collision2D.h"
#include "api/core/Object.h"
#include "api/core/Time.h"
#include "api/physics3d/Rigidbody.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Vector2;
using Contacts = System::Collections::Generic::List<RecordedContact>;

namespace
{
constexpr int32_t kScratchContacts = 16;
} // namespace

Ref<RederEngine::Component> ColliderRef::get_Collider()
{
    if (RederEngine::Object::OperatorBool(collider3D))
        return collider3D;
    return collider2D;
}

bool ColliderRef::HasBody()
{
    if (RederEngine::Object::OperatorBool(collider3D))
        return RederEngine::Object::OperatorBool(collider3D->get_attachedRigidbody());
    return RederEngine::Object::OperatorBool(collider2D) && RederEngine::Object::OperatorBool(collider2D->get_attachedRigidbody());
}

bool ColliderRef::IsKinematic()
{
    if (!HasBody())
        return true;
    if (RederEngine::Object::OperatorBool(collider3D))
        return collider3D->get_attachedRigidbody()->get_isKinematic();
    return collider2D->get_attachedRigidbody()->get_bodyType() == RederEngine::RigidbodyType2D::Kinematic;
}

void ContactAccumulator::ctor()
{
    minGroundNormal = 0.7f;
    previousFlags = kNothing;
    flags = kNothing;
}

int32_t ContactAccumulator::get_State()
{
    return suppression > 0.0f ? kSuppressed : (previousFlags | flags);
}

void ContactAccumulator::Suppress(float seconds)
{
    suppression = std::max(suppression, seconds);
}

void ContactAccumulator::SetRecording(bool on)
{
    if (on == get_IsRecording())
        return;
    currentContacts = on ? New<Contacts>() : nullptr;
    previousContacts = on ? New<Contacts>() : nullptr;
}

void ContactAccumulator::BeginStep()
{
    suppression -= RederEngine::Time::get_deltaTime();
    previousFlags = flags;
    flags = kNothing;
    if (groundCount != 0)
    {
        const float n = static_cast<float>(groundCount);
        AverageNormal = {normalSum.x / n, normalSum.y / n};
        AveragePoint = {pointSum.x / n, pointSum.y / n};
    }
    else
    {
        AverageNormal = {0.0f, 1.0f};
    }
    pointSum = normalSum = {0.0f, 0.0f};
    groundCount = 0;
    if (get_IsRecording())
    {
        std::swap(currentContacts, previousContacts);
        currentContacts->Clear();
    }
}

void ContactAccumulator::AddContacts(Ref<RederEngine::Rigidbody2D> body, Vector2 up)
{
    AddQueriedContacts([&](Ref<System::Array<RederEngine::ContactPoint2D>> points) { return body->GetContacts(points); }, up);
}

void ContactAccumulator::AddContacts(Ref<RederEngine::Collider2D> collider, Vector2 up)
{
    AddQueriedContacts([&](Ref<System::Array<RederEngine::ContactPoint2D>> points) { return collider->GetContacts(points); }, up);
}

template<class Query>
void ContactAccumulator::AddQueriedContacts(Query query, Vector2 up)
{
    if (!scratch)
        scratch = System::Array<RederEngine::ContactPoint2D>::New(kScratchContacts);
    int32_t count = query(scratch);
    // A full buffer may have cut the list short: grow it and ask again.
    while (count == scratch->get_Length())
    {
        scratch = System::Array<RederEngine::ContactPoint2D>::New(scratch->get_Length() * 2);
        count = query(scratch);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const RederEngine::ContactPoint2D& contact = (*scratch)[i];
        ColliderRef collider{};
        if (get_IsRecording())
            collider.collider2D = As<RederEngine::Collider2D>(RederEngine::Object::FindObjectFromInstanceID(contact.collider));
        AddContact(collider, contact.point, contact.normal, up);
    }
}

void ContactAccumulator::AddContacts(Ref<RederEngine::Collision> collision, Vector2 up)
{
    Ref<System::Array<RederEngine::ContactPoint>> points = collision->get_contacts();
    for (int32_t i = 0; i < points->get_Length(); ++i)
    {
        const RederEngine::ContactPoint& contact = (*points)[i];
        ColliderRef collider{};
        if (get_IsRecording())
            collider.collider3D = contact.get_otherCollider();
        AddContact(collider, {contact.m_Point.x, contact.m_Point.y}, {contact.m_Normal.x, contact.m_Normal.y}, up);
    }
}

void ContactAccumulator::AddContact(ColliderRef collider, Vector2 point, Vector2 normal, Vector2 up)
{
    if (normal.y < minGroundNormal || normal.x * up.x + normal.y * up.y < minGroundNormal)
    {
        flags |= kTouched;
        return;
    }
    flags |= kGround;
    normalSum = {normalSum.x + normal.x, normalSum.y + normal.y};
    pointSum = {pointSum.x + point.x, pointSum.y + point.y};
    ++groundCount;
    if (get_IsRecording())
        currentContacts->Add(RecordedContact{collider, point, normal});
}

REDER_VALUE_TYPE_BEGIN(ColliderRef, "", "ColliderRef")
    REDER_FIELD(collider2D);
    REDER_FIELD(collider3D);
    REDER_METHOD(get_Collider);
    REDER_METHOD(HasBody);
    REDER_METHOD(IsKinematic);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RecordedContact, "", "RecordedContact")
    REDER_FIELD(collider);
    REDER_FIELD(point);
    REDER_FIELD(normal);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(ContactAccumulator, "", "ContactAccumulator")
    REDER_FIELD(minGroundNormal);
    REDER_FIELD_ACCESS(previousFlags, kFieldPrivate);
    REDER_FIELD_ACCESS(flags, kFieldPrivate);
    REDER_FIELD_ACCESS(normalSum, kFieldPrivate);
    REDER_FIELD_ACCESS(groundCount, kFieldPrivate);
    REDER_FIELD(AverageNormal);
    REDER_FIELD(AveragePoint);
    REDER_FIELD_ACCESS(pointSum, kFieldPrivate);
    REDER_FIELD_ACCESS(suppression, kFieldPrivate);
    REDER_FIELD_ACCESS(currentContacts, kFieldPrivate);
    REDER_FIELD_ACCESS(previousContacts, kFieldPrivate);
    REDER_FIELD_ACCESS(scratch, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_State);
    REDER_METHOD(Suppress);
    REDER_METHOD(get_AverageNormal);
    REDER_METHOD(get_AveragePoint);
    REDER_METHOD(get_CurrentContacts);
    REDER_METHOD(get_IsRecording);
    REDER_METHOD(SetRecording);
    REDER_METHOD(BeginStep);
    REDER_METHOD_SIGNATURE(AddContacts, void(Ref<RederEngine::Rigidbody2D>, RederEngine::Vector2));
    REDER_METHOD_SIGNATURE(AddContacts, void(Ref<RederEngine::Collider2D>, RederEngine::Vector2));
    REDER_METHOD_SIGNATURE(AddContacts, void(Ref<RederEngine::Collision>, RederEngine::Vector2));
    REDER_METHOD(AddContact);
REDER_CLASS_END()
