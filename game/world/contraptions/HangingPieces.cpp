#include "game/world/contraptions/HangingPieces.h"

#include <algorithm>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/ropes/Rope.h"
#include "game/world/contraptions/RopeLinkBuilder.h"
#include "game/framework/utils/GameUtils.h"
#include "game/framework/timing/WaitAction.h"
#include "game/characters/core/AnimStatePlayer.h"

using RederEngine::Object;
using RederEngine::Vector3;

void TargetReference::set_Target(Ref<RederEngine::Transform> value)
{
    if (Object::OperatorBool(value) && Object::OperatorEquals(value->get_gameObject(), get_gameObject()))
        ThrowNew<System::ArgumentException>(Str("a target reference cannot target its own object"));
    target = value;
}

void TargetReference::EnsureTarget()
{
    if (!Object::OperatorBool(target))
        target = get_transform();
}

float RopeHangerElement::FitSegmentLength(float length, float segment)
{
    // A rope shorter than one segment is one segment long, and so is a rope without a segment.
    if (!(segment > 0.0f))
        return length;
    const float count = std::max(1.0f, std::floor(length / segment));
    return length / count;
}

Ref<RederEngine::Transform> RopeHangerElement::SpawnAnchor(Ref<RederEngine::Transform> parent)
{
    if (!Object::OperatorBool(anchorPrefab))
        return nullptr;
    Ref<RopeHangAnchor> anchor = Cast<RopeHangAnchor>(Object::Instantiate(Ref<Object>(anchorPrefab)));
    Ref<RederEngine::Transform> placed = anchor->get_transform();
    placed->SetParent(parent, false);
    placed->set_localPosition({anchorOffset.x, anchorOffset.y, 0.0f});
    return placed;
}

void RopeHangerElement::PlaceAtPoint(Ref<RederEngine::Transform> transform)
{
    transform->set_position(GetWorldPoint(nullptr));
}

void RopeHangerElement::HangOn(Ref<TargetReference> reference)
{
    Ref<RederEngine::Transform> placed = SpawnAnchor(reference->get_Target());
    if (!Object::OperatorBool(placed))
        return;
    Ref<RopeHangAnchor> anchor = placed->GetComponent<RopeHangAnchor>();
    anchor->busy = 0;
    anchor->get_gameObject()->set_layer(kAnchorLayer);
    Ref<RederEngine::GameObject> holder = New<RederEngine::GameObject>(Str(kRopeName));
    holder->get_transform()->SetParent(placed->get_parent(), false);
    Ref<Rope> rope = holder->AddComponent<Rope>();
    rope->path = System::Array<RederEngine::Vector2>::New(2);
    (*rope->path)[0] = {0.0f, 0.0f};
    (*rope->path)[1] = {0.0f, -ropeLength};
    rope->set_Kind(anchor->ropeStyle);
    rope->set_LinkLength(FitSegmentLength(ropeLength, rope->linkLength));
    Ref<RederEngine::Transform> attach = Object::OperatorBool(anchor->anchorTransform) ? anchor->anchorTransform : placed;
    holder->get_transform()->set_position(attach->TransformPoint({anchor->ropeAttach.x, anchor->ropeAttach.y, 0.01f}));
    holder->get_transform()->set_localScale(placed->get_localScale());
    GameUtils::SetLayerRecursively(holder->get_transform(), kRopeLayer);
    if (rope->get_HasLinks())
    {
        const float gravityRatio = RederEngine::Physics2D::get_gravity().y / -9.81f;
        anchor->link = RopeLinkBuilder::Link(rope->GetLink(rope->get_LinkCount() - 1), attach, kLinkLimit, -2.0f * gravityRatio);
    }
    hungRope = rope;
}

void SnapTrap::Refresh()
{
    if (sprung)
        return;
    if (!Object::OperatorBool(rope) || rope->get_LinkCount() == 0)
        animStates->Play(0);
    else if (animStates->get_CurrentIndex() >= 0)
        animStates->Play(1);
}

void SnapTrap::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    if (sprung || other->get_gameObject()->get_layer() != kHeroLayer)
        return;
    Ref<Hero> hero = Hero::FromCollider(other);
    if (!Object::OperatorBool(hero))
        return;
    hero->Kill();
    sprung = true;
    animStates->Play(2);
    Ref<RederEngine::GameObject> victim = hero->get_gameObject();
    WaitAction::CallAfter(System::Action::FromLambda([victim] {
                              if (Object::OperatorBool(victim))
                                  victim->SetActive(false);
                          }),
                          kRemoveDelay);
}

REDER_CLASS_BEGIN(TargetReference, "", "TargetReference")
    REDER_FIELD(target);
    REDER_METHOD(get_Target);
    REDER_METHOD(set_Target);
    REDER_METHOD(get_LocalPosition);
    REDER_METHOD(set_LocalPosition);
    REDER_METHOD(EnsureTarget);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RopeHangAnchor, "", "RopeHangAnchor")
    REDER_FIELD(ropeStyle);
    REDER_FIELD(ropeAttach);
    REDER_FIELD(anchorTransform);
    REDER_FIELD(busy);
    REDER_FIELD(link);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RopeHangerElement, "", "RopeHangerElement")
    REDER_FIELD(anchorOffset);
    REDER_FIELD(anchorPrefab);
    REDER_FIELD(ropeLength);
    REDER_FIELD(hungRope);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(FitSegmentLength);
    REDER_METHOD(HangOn);
    REDER_METHOD(SpawnAnchor);
    REDER_METHOD(PlaceAtPoint);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SnapTrap, "", "SnapTrap")
    REDER_FIELD(animStates);
    REDER_FIELD(sprung);
    REDER_FIELD(rope);
    REDER_METHOD(Refresh);
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()
