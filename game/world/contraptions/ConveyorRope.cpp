#include "game/world/contraptions/ConveyorRope.h"

#include "game/framework/pools/PoolSlot.h"

#include <cmath>
#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/characters/ropes/RopeKind.h"

using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::Vector2;
using RederEngine::Vector3;
using ContactList = System::Collections::Generic::List<ConveyorContact>;

void LinkTriggerRelay::Forward(Ref<RederEngine::Collider2D> other)
{
    if (callback.Get() != nullptr)
        callback->Invoke(other);
}

void LinkCollisionRelay::Forward(Ref<RederEngine::Collision2D> collision)
{
    if (callback.Get() != nullptr)
        callback->Invoke(collision);
}

template<class Relay, class Other>
Ref<Relay> ConveyorRope::KeepOneRelay(Ref<RederEngine::GameObject> object)
{
    auto relays = New<System::Collections::Generic::List<Relay>>();
    object->GetComponents(relays);
    for (int32_t i = 1; i < relays->get_Count(); ++i)
        Object::Destroy(relays->get_Item(i));
    Ref<Relay> kept = relays->get_Count() > 0 ? relays->get_Item(0) : object->AddComponent<Relay>();
    auto others = New<System::Collections::Generic::List<Other>>();
    object->GetComponents(others);
    for (int32_t i = 0; i < others->get_Count(); ++i)
        Object::Destroy(others->get_Item(i));
    return kept;
}

void ConveyorRope::Start()
{
    Rope::Start();
    set_enabled(true);
    Ref<RopeKind> found = FindKind();
    scrollFactor = found->textureScale;
    effectSlots = found->effectSlots;
    if (effectSlots.Get() != nullptr && effectSlots->get_Length() > 0)
    {
        contacts = New<ContactList>();
        for (int32_t i = 0; i < effectSlots->get_Length(); ++i)
            (*effectSlots)[i]->Prepare();
    }
    Ref<ConveyorRope> self = this;
    for (int32_t i = 0; i < get_LinkCount(); ++i)
    {
        Ref<RopeLink> link = GetLink(i);
        Ref<RederEngine::GameObject> object = link->transform->get_gameObject();
        if (mode == RopeMode::Trigger)
            KeepOneRelay<LinkTriggerRelay, LinkCollisionRelay>(object)->callback =
                System::ActionOf<RederEngine::Collider2D>::FromLambda([self, link](Ref<RederEngine::Collider2D> other) { self->OnLinkTrigger(link, other); });
        else
            KeepOneRelay<LinkCollisionRelay, LinkTriggerRelay>(object)->callback = System::ActionOf<RederEngine::Collision2D>::FromLambda(
                [self, link](Ref<RederEngine::Collision2D> collision) { self->OnLinkCollision(link, collision); });
    }
}

void ConveyorRope::OnLinkTrigger(Ref<RopeLink> link, Ref<RederEngine::Collider2D> collider)
{
    Ref<Rigidbody2D> body = collider->get_attachedRigidbody();
    if (!Object::OperatorBool(body) || body->IsKinematic())
        return;
    Push(collider, link, {0.0f, 0.0f});
}

void ConveyorRope::OnLinkCollision(Ref<RopeLink> link, Ref<RederEngine::Collision2D> collision)
{
    Ref<Rigidbody2D> body = collision->get_rigidbody();
    if (!Object::OperatorBool(body) || body->IsKinematic())
        return;
    auto points = collision->get_contacts();
    const Vector2 at = points->get_Length() > 0 ? (*points)[0].get_point() : body->get_position();
    Push(collision->get_collider(), link, at - body->get_position());
}

void ConveyorRope::Push(Ref<RederEngine::Collider2D> collider, Ref<RopeLink> link, Vector2 offset)
{
    Ref<Rigidbody2D> b = collider->get_attachedRigidbody();
    const Vector3 up = link->get_Up();
    const Vector2 d{-up.x, -up.y};
    const Vector2 velocity = b->get_velocity();
    const float s = velocity.x * d.x + velocity.y * d.y;
    // A stopped belt pushes nothing (the gain is over the belt speed); its contact effects stay.
    if (beltSpeed != 0.0f)
        b->AddForce(d * ((beltSpeed - s) * std::fmin(b->get_mass(), 1.0f) * pushGain / std::fabs(beltSpeed)), RederEngine::ForceMode2D::Force);
    const float now = RederEngine::Time::get_time();
    if (effectSlots.Get() != nullptr && effectSlots->get_Length() > 0)
    {
        Ref<ConveyorContact> contact;
        for (int32_t i = 0; i < contacts->get_Count() && contact.Get() == nullptr; ++i)
            if (Object::OperatorEquals(contacts->get_Item(i)->body, b))
                contact = contacts->get_Item(i);
        if (contact.Get() == nullptr)
        {
            contact = New<ConveyorContact>();
            contact->offset = offset;
            contact->body = b;
            const Vector2 at = b->get_position() + offset;
            Ref<RederEngine::Transform> top = get_Root()->get_root();
            (*effectSlots)[0]->Spawn(top, at.x, at.y, 0.0f);
            if (effectSlots->get_Length() >= 2)
                contact->followEffect = (*effectSlots)[1]->Spawn(top, at.x, at.y, 0.0f);
            contact->index = contacts->get_Count();
            contacts->Add(contact);
        }
        contact->lastContactTime = now;
    }
    if (Object::OperatorBool(contactMarker))
    {
        const Vector2 centre = b->get_worldCenterOfMass();
        contactMarker->get_transform()->set_position({centre.x, centre.y, 0.0f});
        contactMarker->set_enabled(true);
        markerUntil = now + 2.0f * RederEngine::Time::get_deltaTime();
    }
}

float ConveyorRope::TextureU(float offsetU, float time)
{
    Ref<RopeKind> found = FindKind();
    if (found->frameCount < 1)
        return offsetU;
    const float frames = static_cast<float>(found->frameCount);
    // Keeps growing: the texture repeats.
    return 0.5f / frames + std::trunc(time * found->framesPerSecond) / frames;
}

void ConveyorRope::Update()
{
    if (!Object::OperatorBool(renderer) || !renderer->get_isVisible())
    {
        SetCollidersEnabled(false);
        return;
    }
    const float now = RederEngine::Time::get_time();
    if (RederEngine::Application::get_isPlaying())
    {
        Ref<RederEngine::Material> material = renderer->get_material();
        const Vector2 offset = material->GetFixedTextureOffset();
        const float v = offset.y + scrollFactor * beltSpeed * RederEngine::Time::get_deltaTime() / textureLength;
        material->SetFixedTextureOffset({TextureU(offset.x, now), v});
    }
    SetCollidersEnabled(true);
    if (Object::OperatorBool(contactMarker) && markerUntil <= now)
        contactMarker->set_enabled(false);
    if (effectSlots.Get() != nullptr && effectSlots->get_Length() > 0)
        ExpireContacts(now);
}

void ConveyorRope::ExpireContacts(float now)
{
    int32_t i = 0;
    while (i < contacts->get_Count())
    {
        Ref<ConveyorContact> contact = contacts->get_Item(i);
        if (!Object::OperatorBool(contact->body) || contact->lastContactTime < now - kContactLifetime)
        {
            if (Object::OperatorBool(contact->followEffect))
                contact->followEffect->Stop();
            const int32_t last = contacts->get_Count() - 1;
            Ref<ConveyorContact> moved = contacts->get_Item(last);
            contacts->set_Item(i, moved);
            moved->index = i;
            contacts->RemoveAt(last);
            continue;
        }
        if (Object::OperatorBool(contact->followEffect))
        {
            Ref<RederEngine::GameObject> effect = contact->followEffect->get_gameObject();
            if (effect->get_activeInHierarchy())
            {
                const Vector2 at = contact->body->get_position() + contact->offset;
                contact->followEffect->get_transform()->set_localPosition({at.x, at.y, 0.0f});
            }
            else
                contact->body = nullptr; // expires next frame
        }
        ++i;
    }
}

void ConveyorRope::SetCollidersEnabled(bool on)
{
    if (get_LinkCount() == 0)
        return;
    Ref<RederEngine::Collider2D> first = GetLink(0)->collider;
    if (!Object::OperatorBool(first) || first->get_enabled() == on)
        return;
    for (int32_t i = 0; i < get_LinkCount(); ++i)
        if (Object::OperatorBool(GetLink(i)->collider))
            GetLink(i)->collider->set_enabled(on);
}

REDER_CLASS_BEGIN(ConveyorContact, "", "ConveyorContact")
    REDER_FIELD(followEffect);
    REDER_FIELD(offset);
    REDER_FIELD(lastContactTime);
    REDER_FIELD(index);
    REDER_FIELD(body);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LinkTriggerRelay, "", "LinkTriggerRelay")
    REDER_FIELD_ACCESS(callback, kFieldPrivate);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(OnTriggerStay2D);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LinkCollisionRelay, "", "LinkCollisionRelay")
    REDER_FIELD_ACCESS(callback, kFieldPrivate);
    REDER_METHOD(OnCollisionEnter2D);
    REDER_METHOD(OnCollisionStay2D);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ConveyorRope, "", "ConveyorRope")
    REDER_FIELD(beltSpeed);
    REDER_FIELD(pushGain);
    REDER_FIELD(scrollFactor);
    REDER_FIELD(contactMarker);
    REDER_FIELD(effectSlots);
    REDER_FIELD(markerUntil);
    REDER_FIELD_ACCESS(contacts, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(OnLinkTrigger);
    REDER_METHOD(OnLinkCollision);
    REDER_METHOD(Push);
    REDER_METHOD(Update);
    REDER_METHOD(SetCollidersEnabled);
REDER_CLASS_END()
