#include "game/characters/body/MushroomPiece.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/session/config/GameConfig.h"
#include "game/characters/body/HealthMeter.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/core/Character.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PoseRendererGroup.h"
#include "game/characters/core/CreatureBehaviour.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
// The connected anchor that puts the joint's own anchor where it stands now on the body.
void SnapConnectedAnchor(const Ref<RederEngine::AnchoredJoint2D>& joint, const Ref<RederEngine::Rigidbody2D>& own, const Ref<RederEngine::Rigidbody2D>& body)
{
    const Vector2 world = own->GetRelativePoint(joint->get_anchor());
    const Vector2 local = body->GetPoint(world);
    const Vector3 scale = body->get_transform()->get_localScale();
    joint->set_connectedAnchor({local.x / scale.x, local.y / scale.y});
}
} // namespace

void MushroomPiece::ctor()
{
    direction = {0.0f, 1.0f};
    // A piece that never grew counts as old.
    time = -std::numeric_limits<float>::infinity();
}

Ref<MushroomPiece> MushroomPiece::Create(Ref<MushroomPiece> prefab, Ref<System::Object> owner)
{
    Ref<MushroomPiece> piece = Cast<MushroomPiece>(Object::Instantiate(prefab));
    piece->Init(prefab, owner);
    return piece;
}

void MushroomPiece::Init(Ref<MushroomPiece> source, Ref<System::Object> pieceOwner)
{
    owner = pieceOwner;
    if (Object::OperatorBool(animPlayer))
        animPlayer->PlayState(-1, false);
    poolHandle = New<PieceHandle>();
    poolHandle->piece = this;
    prefab = source;
}

void MushroomPiece::Attach(Ref<RederEngine::Rigidbody2D> body, Vector3 from, Vector3 to, Vector2 normal)
{
    state = kGrowing;
    set_enabled(true);
    collider->set_enabled(true);
    const Vector3 span = to - from;
    const Vector3 unit = span * (1.0f / span.get_length());
    direction = {unit.x, unit.y};
    time = RederEngine::Time::get_time();
    localNormal = body->GetVector(normal);
    if (Object::OperatorBool(animPlayer))
    {
        const RederEngine::Color tint = GameConfig::HidesPieces() ? kHiddenTint : kShownTint;
        animPlayer->SetColor(tint.r, tint.g, tint.b, tint.a);
    }

    Ref<RederEngine::Transform> visual = get_Visual();
    visual->set_position(from);
    visual->set_upDirection(unit);

    Ref<RederEngine::Rigidbody2D> own = get_OwnBody();
    joint->set_connectedBody(body);
    secondJoint->set_connectedBody(body);
    own->set_simulated(true);
    SnapConnectedAnchor(joint, own, body);
    SnapConnectedAnchor(secondJoint, own, body);
    const int32_t variants = Object::OperatorBool(animPlayer) ? (*animPlayer->animStates)[0]->entries->get_Length() : 1;
    variant = RederEngine::Random::Range(0, variants);
    own->set_interpolation(body->get_interpolation());
    PlayEntry(0);
    PlaySecondLayer();
}

void MushroomPiece::PlaySecondLayer()
{
    if (!Object::OperatorBool(animPlayer) || !Object::OperatorBool(overlay))
        return;
    Ref<WeightedEntry> entry = AnimEntry(1);
    Ref<IPoseAnimator> layer = Cast<IPoseAnimator>(overlay);
    layer->Play(entry->value);
    if (Ref<PosePlayEntry> playing = layer->get_CurrentEntry())
        playing->range->set_speed(entry->speed);
}

Ref<IPoseAnimator> MushroomPiece::get_PoseTarget()
{
    Ref<PoseAnimStatePlayer> posed = As<PoseAnimStatePlayer>(animPlayer);
    return Object::OperatorBool(posed) ? posed->get_PoseTarget() : nullptr;
}

void MushroomPiece::PlayEntry(int32_t layer)
{
    if (!Object::OperatorBool(animPlayer))
        return;
    Ref<WeightedEntry> entry = AnimEntry(layer);
    animPlayer->PlayAnimation(entry->value, false, entry->speed);
}

void MushroomPiece::Release()
{
    if (state != kGrowing)
        return;
    get_OwnBody()->set_simulated(false);
    set_enabled(true);
    state = kWithering;
    PlayEntry(2);
    const float remaining = Object::OperatorBool(animPlayer) ? animPlayer->get_StateLength() : 0.0f;
    time = RederEngine::Time::get_time() + remaining;
    collider->set_enabled(false);
}

void MushroomPiece::Fire()
{
    state = kGrowing;
    time = RederEngine::Time::get_time();
}

void MushroomPiece::Update()
{
    const float now = RederEngine::Time::get_time();
    if (state == kWithering)
    {
        if (now > time && owner.Get() != nullptr)
            Cast<IPieceOwner>(owner)->PieceFinished(this);
        return;
    }
    if (!Object::OperatorBool(joint))
        return;
    if (now - time >= kLifetime || !Object::OperatorBool(joint->get_connectedBody()))
    {
        Release();
        return;
    }
    FollowAnchor();
}

void MushroomPiece::FollowAnchor()
{
    Ref<RederEngine::Rigidbody2D> body = joint->get_connectedBody();
    const Vector2 anchor = joint->get_connectedAnchor();
    const Vector3 world = body->get_transform()->TransformPoint({anchor.x, anchor.y, 0.0f});
    const Vector3 rest = stem->get_localPosition();
    const Vector2 b{-rest.x, -rest.y};
    const Vector3 local = stem->get_parent()->InverseTransformPoint(world);
    const Vector2 e{local.x + b.x, local.y + b.y};
    const float ratio = std::sqrt(e.get_squaredLength() / b.get_squaredLength());
    if (ratio > kMaxStretch || ratio < kMinStretch)
    {
        get_OwnBody()->set_velocity({0.0f, 0.0f});
        Release();
        return;
    }
    stem->set_localRotation(RederEngine::Quaternion::FromToRotation({b.x, b.y, 0.0f}, {e.x, e.y, 0.0f}));
    stem->set_localScale({1.0f, ratio, 1.0f});
    cap->set_position(world);
    cap->set_upDirection(get_WorldNormal());
    cap->set_localScale(stem->get_localScale());
}

RederEngine::Color MushroomPiece::GetTint()
{
    if (!Object::OperatorBool(tintTarget))
        return {1.0f, 1.0f, 1.0f, 1.0f};
    return tintTarget->get_Color();
}

void MushroomPiece::SetTint(RederEngine::Color colour)
{
    if (Object::OperatorBool(tintTarget))
        tintTarget->SetColor(colour.r, colour.g, colour.b, colour.a);
}

float MushroomPiece::get_Age()
{
    if (state == kWithering)
        return std::numeric_limits<float>::infinity();
    return RederEngine::Time::get_time() - time;
}

Vector3 MushroomPiece::get_WorldNormal()
{
    Ref<RederEngine::Rigidbody2D> body = get_Body();
    if (!Object::OperatorBool(body))
        return get_transform()->get_upDirection();
    const Vector2 n = body->GetRelativeVector(localNormal);
    return {n.x, n.y, 0.0f};
}

Ref<RederEngine::Rigidbody2D> MushroomPiece::get_Body()
{
    return Object::OperatorBool(joint) ? joint->get_connectedBody() : nullptr;
}

Ref<RederEngine::Transform> MushroomPiece::get_Visual()
{
    if (Object::OperatorBool(animPlayer) && Object::OperatorBool(animPlayer->get_Target()))
        return animPlayer->get_Target()->get_transform();
    return get_transform();
}

Vector3 MushroomPiece::get_TipPosition()
{
    return get_Visual()->get_position();
}

Ref<RederEngine::Rigidbody2D> MushroomPiece::get_OwnBody()
{
    if (Object::OperatorBool(collider))
        return collider->get_attachedRigidbody();
    return GetComponent<RederEngine::Rigidbody2D>();
}

Ref<WeightedEntry> MushroomPiece::AnimEntry(int32_t layer)
{
    Ref<WeightedPicker> entryState = (*animPlayer->animStates)[layer];
    return (*entryState->entries)[variant];
}

Ref<MushroomPiece> MushroomPiece::PieceFromBody(Ref<RederEngine::Rigidbody2D> body)
{
    if (!Object::OperatorBool(body) || body->get_gameObject()->get_layer() != kLauncherLayer)
        return nullptr;
    return body->GetComponent<MushroomPiece>();
}

Ref<MushroomPiece> MushroomPiece::PieceFromCollider(Ref<RederEngine::Collider2D> collider)
{
    if (!Object::OperatorBool(collider))
        return nullptr;
    return PieceFromBody(collider->get_attachedRigidbody());
}

Ref<MushroomPiece> MushroomPiece::PieceFromCollision(Ref<RederEngine::Collision2D> collision)
{
    Ref<RederEngine::Transform> parent = collision->get_transform()->get_parent();
    if (!Object::OperatorBool(parent))
        return nullptr;
    return parent->GetComponent<MushroomPiece>();
}

void MushroomLaunchTarget::ctor()
{
    launchDuration = 1.8f;
    timer = -1.0f;
}

void MushroomLaunchTarget::OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision)
{
    if (collision->get_gameObject()->get_layer() == MushroomPiece::kLauncherLayer)
        Launch(MushroomPiece::PieceFromCollision(collision));
}

void MushroomLaunchTarget::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    if (other->get_gameObject()->get_layer() != MushroomPiece::kLauncherLayer)
        return;
    Ref<MushroomPiece> piece = MushroomPiece::PieceFromCollider(other);
    if (Object::OperatorBool(piece))
        Launch(piece);
}

void MushroomLaunchTarget::Launch(Ref<MushroomPiece> piece)
{
    if (timer >= 0.0f || !Object::OperatorBool(piece) || Object::CompareEngineObjects(piece.Get(), lastPiece.Get()))
        return;
    if (piece->state == MushroomPiece::kWithering || !(piece->get_Age() < kFreshAge))
        return;
    // A target kept apart from its creature outlives it: with no body there is nothing to throw.
    Ref<RederEngine::Rigidbody2D> body = get_Body();
    if (!Object::OperatorBool(body))
        return;
    timer = launchDuration;
    lastPiece = piece;
    const Vector2 v = body->get_velocity();
    const Vector3 d = piece->get_Direction();
    const Vector3 tip = piece->get_TipPosition();
    const Vector2 n{d.x, d.y};
    const float s = JumpPhysics::SpeedToHeight(n, {tip.x, tip.y}, body->get_position(), kBounceHeightFactor);
    const float u = std::min(Vector2::Dot(v, n), 0.0f);
    const Vector2 x = v + n * (s - u);
    body->set_velocity(n * s * 0.7f + x * 0.3f);
}

void MushroomLaunchTarget::Update()
{
    if (timer < 0.0f)
        return;
    timer -= RederEngine::Time::get_deltaTime();
    if (timer >= 0.0f)
        return;
    set_enabled(false);
    if (!Object::OperatorBool(creature))
        return;
    Ref<HealthMeter> health = creature->health;
    if (health.Get() != nullptr)
        health->set_value(std::max(0.0f, health->get_value() - 1.0f));
    creature->DestroySelf();
}

Ref<RederEngine::Rigidbody2D> MushroomLaunchTarget::get_Body()
{
    if (!Object::OperatorBool(creature) || !Object::OperatorBool(creature->body))
        return nullptr;
    return creature->body->get_Body();
}

REDER_CLASS_BEGIN(IPieceOwner, "", "IPieceOwner")
    REDER_METHOD(PieceFinished);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PieceHandle, "", "PieceHandle")
    REDER_FIELD(piece);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MushroomPiece, "", "MushroomPiece")
    REDER_FIELD(animPlayer);
    REDER_FIELD(overlay);
    REDER_FIELD(joint);
    REDER_FIELD(secondJoint);
    REDER_FIELD(poolHandle);
    REDER_FIELD(prefab);
    REDER_FIELD(collider);
    REDER_FIELD(tintTarget);
    REDER_FIELD(stem);
    REDER_FIELD(cap);
    REDER_FIELD(owner);
    REDER_FIELD(direction);
    REDER_FIELD(time);
    REDER_FIELD(localNormal);
    REDER_FIELD(variant);
    REDER_FIELD(state);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Create);
    REDER_METHOD(Init);
    REDER_METHOD(Attach);
    REDER_METHOD(Release);
    REDER_METHOD(Fire);
    REDER_METHOD(Update);
    REDER_METHOD(GetTint);
    REDER_METHOD(SetTint);
    REDER_METHOD(get_Direction);
    REDER_METHOD(get_Age);
    REDER_METHOD(get_WorldNormal);
    REDER_METHOD(get_Body);
    REDER_METHOD(get_Visual);
    REDER_METHOD(get_TipPosition);
    REDER_METHOD(get_Bounciness);
    REDER_METHOD(get_OwnBody);
    REDER_METHOD(get_PoseTarget);
    REDER_METHOD(AnimEntry);
    REDER_METHOD(PieceFromBody);
    REDER_METHOD(PieceFromCollider);
    REDER_METHOD(PieceFromCollision);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MushroomLaunchTarget, "", "MushroomLaunchTarget")
    REDER_FIELD(lastPiece);
    REDER_FIELD(creature);
    REDER_FIELD(launchDuration);
    REDER_FIELD(timer);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnCollisionEnter2D);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(Launch);
    REDER_METHOD(Update);
    REDER_METHOD(get_IsLaunched);
    REDER_METHOD(get_Body);
REDER_CLASS_END()
