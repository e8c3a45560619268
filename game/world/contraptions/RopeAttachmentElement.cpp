#include "game/world/contraptions/RopeAttachmentElement.h"

#include <cmath>
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "api/particles/ParticleSystem.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/ropes/Rope.h"
#include "game/world/contraptions/RopeWinch.h"

using RederEngine::Rigidbody2D;
using RederEngine::Vector2;
using RederEngine::Vector3;

Ref<Rigidbody2D> RopeAnchor::GetBody()
{
    if (RederEngine::Object::OperatorBool(body))
        return body;
    return RederEngine::Object::OperatorBool(owner) ? owner->body : nullptr;
}

Vector2 RopeAnchor::GetWorldPoint()
{
    return GetBody()->GetRelativePoint(localPoint);
}

void RopeAttachmentElement::ctor()
{
    winchLinkLimit = 5;
    winchSpeed = 2.5f;
    winchForce = 5.0f;
}

void RopeAttachmentElement::Start()
{
    Build();
}

void RopeAttachmentElement::EnsureAnchors()
{
    if (startAnchor.Get() == nullptr)
        startAnchor = New<RopeAnchor>();
    if (endAnchor.Get() == nullptr)
        endAnchor = New<RopeAnchor>();
}

void RopeAttachmentElement::FlattenLinks()
{
    for (int32_t i = 0; i < rope->get_LinkCount(); ++i)
    {
        Ref<RederEngine::Transform> link = rope->GetLink(i)->transform;
        const Vector3 at = link->get_localPosition();
        link->set_localPosition({at.x, at.y, kLinkDepth});
    }
}

void RopeAttachmentElement::Build()
{
    EnsureAnchors();
    ReleaseHeldBody();
    FlattenLinks();
    rope->renderer->set_sortingLayerID(0);
    rope->renderer->set_sortingOrder(0);
    if (rope->get_HasBodies())
    {
        if (RederEngine::Object::OperatorBool(endAnchor->owner))
            endJoint = rope->AttachEnd(endAnchor->owner->get_TargetTransform(), endAnchor->owner->body, false, endAnchor->localPoint);
        if (RederEngine::Object::OperatorBool(startAnchor->owner))
            rope->AttachStart(startAnchor->owner->get_TargetTransform(), startAnchor->owner->body, false, startAnchor->localPoint);
    }
    Ref<RopeAttachmentElement> self = this;
    rope->onGrab = RopeBodyCallback::FromLambda([self](Ref<Rigidbody2D> body) { self->FireOutputAt(1, body); });
    rope->onRelease = RopeBodyCallback::FromLambda([self](Ref<Rigidbody2D> body) { self->FireOutputAt(2, body); });
    if (withWinch)
    {
        const float gravityRatio = RederEngine::Physics2D::get_gravity().y / -9.81f;
        winch = RopeWinch::Create(get_transform()->get_parent(), rope, endJoint, winchLinkLimit, nullptr, winchSpeed, winchForce * gravityRatio);
        winch->onReport = System::ActionOf<float>::FromLambda([self](float left) { self->FireOutputAt(0, Box(left)); });
    }
}

void RopeAttachmentElement::ReleaseHeldBody()
{
    Ref<RederEngine::Transform> parent = get_transform()->get_parent();
    if (!rope->get_HasBodies() || !RederEngine::Object::OperatorBool(parent))
        return;
    Ref<RopeBodyHolder> holder = parent->GetComponent<RopeBodyHolder>();
    if (!RederEngine::Object::OperatorBool(holder) || !RederEngine::Object::OperatorBool(holder->held))
        return;
    if (holder->held->get_gameObject().Get() == parent->get_gameObject().Get())
        RederEngine::Object::Destroy(holder->held);
}

void RopeAttachmentElement::ShowCap(Ref<RederEngine::Transform> cap, bool on)
{
    if (RederEngine::Object::OperatorBool(cap))
        cap->get_gameObject()->SetActive(on);
}

void RopeAttachmentElement::Reattach(Ref<RopeAnchor> anchor, Ref<Rigidbody2D> body, bool atEnd)
{
    anchor->body = body;
    if (rope->get_HasBodies())
    {
        if (!atEnd)
            rope->AttachStart(nullptr, body, true, {0.0f, 0.0f});
        else
            anchor->localPoint = rope->AttachEnd(nullptr, body, true, {0.0f, 0.0f})->get_connectedAnchor();
        return;
    }
    Ref<RopeLink> link = atEnd ? rope->GetLink(rope->get_LinkCount() - 1) : rope->GetLink(0);
    const Vector3 world = atEnd ? link->transform->TransformPoint({0.0f, rope->linkLength, 0.0f}) : link->transform->get_position();
    anchor->localPoint = body->GetPoint({world.x, world.y});
}

Ref<System::Object> RopeAttachmentElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
    {
        const float force = Unbox<float>(value);
        winch->set_TargetForce(force);
        break;
    }
    case 1:
        rope->set_Color(Unbox<RederEngine::Color>(value));
        break;
    case 2:
        rope->SetSimulated(true);
        break;
    case 3:
        rope->SetSimulated(false);
        break;
    case 4:
    {
        const float which = std::nearbyint(Unbox<float>(value)); // half to even
        if (which == 0.0f || which == 1.0f)
            ShowCap(rope->startCap, which == 1.0f);
        else if (which == 2.0f || which == 3.0f)
            ShowCap(rope->endCap, which == 3.0f);
        break;
    }
    case 100:
    case 101:
    {
        Ref<Rigidbody2D> body = Cast<Rigidbody2D>(value);
        EnsureAnchors();
        Reattach(inputId == 100 ? startAnchor : endAnchor, body, inputId == 101);
        break;
    }
    default:
        break;
    }
    return nullptr;
}

void SwitchableRopeElement::ctor()
{
    RopeAttachmentElement::ctor();
    startEnabled = true;
}

void SwitchableRopeElement::Start()
{
    Build();
    if (!startEnabled)
        rope->set_enabled(false);
}

Ref<System::Object> SwitchableRopeElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    if (inputId == 0 || inputId == 1)
    {
        rope->set_enabled(inputId == 0);
        startEnabled = true;
    }
    return nullptr;
}

REDER_CLASS_BEGIN(RopeBodyHolder, "", "RopeBodyHolder")
    REDER_FIELD(held);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

// Authored with the element.
REDER_CLASS_BEGIN(RopeAnchor, "", "RopeAnchor")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(owner);
    REDER_FIELD(localPoint);
    REDER_FIELD(body);
    REDER_METHOD(GetBody);
    REDER_METHOD(GetWorldPoint);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RopeAttachmentElement, "", "RopeAttachmentElement")
    REDER_FIELD(rope);
    REDER_FIELD(startAnchor);
    REDER_FIELD(endAnchor);
    REDER_FIELD(withWinch);
    REDER_FIELD(winchLinkLimit);
    REDER_FIELD(winchSpeed);
    REDER_FIELD(winchForce);
    REDER_FIELD(extras);
    REDER_FIELD_ACCESS(winch, kFieldPrivate);
    REDER_FIELD_ACCESS(endJoint, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Build);
    REDER_METHOD(ReleaseHeldBody);
    REDER_METHOD(FlattenLinks);
    REDER_METHOD(EnsureAnchors);
    REDER_METHOD(get_Depth);
    REDER_METHOD(get_Extras);
    REDER_METHOD(HasExtras);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SwitchableRopeElement, "", "SwitchableRopeElement")
    REDER_FIELD(startEnabled);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(OnInput);
REDER_CLASS_END()
