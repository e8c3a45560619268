#include "game/characters/states/HitPointState.h"

#include "game/characters/core/CreatureBehaviour.h"

#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/HitInfo.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/utils/GameUtils.h"
#include "game/characters/body/HealthMeter.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;

namespace
{
constexpr float kHurtForever = std::numeric_limits<float>::infinity();

// The body's rigidbody while the body object is alive, else null.
Ref<RederEngine::Rigidbody2D> HurtBodyOf(const Ref<Character>& character)
{
    return Object::OperatorBool(character->body) ? character->body->get_BodyIfAlive() : nullptr;
}
} // namespace
float AnimatedHurtState::GetStunTime(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source, float)
{
    if (Object::OperatorBool(source) && onHurt)
        onHurt->Invoke(collider, source);
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    if (character->IsDead())
    {
        player->Play(deathAnimState);
        return kHurtForever;
    }
    player->PlayStateVariant(hurtAnimState);
    return player->get_StateLength();
}

void HitPointState::Start()
{
    PlayHealthAnim();
    rigidbody = GetComponentInParent<RederEngine::Rigidbody2D>();
    character->health->add_Changed(HealthChangedHandler::Bind(Ref<HitPointState>(this), &HitPointState::OnHealthChanged));
}

void HitPointState::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (collider->get_gameObject()->get_layer() != kDamageLayer)
        return;
    Ref<DamageSource> source = collider->GetComponent<DamageSource>();
    if (!Object::OperatorBool(source) || !ObjectKindTable::get_Instance()->Relates(source->get_Kind(), kind))
        return;
    source->OnHit(New<HitInfo>(kind, HurtBodyOf(character)));
    Ref<HealthMeter> health = character->health;
    health->set_value(health->value - source->get_Damage());
}

void HitPointState::OnHealthChanged(Ref<HealthMeter> meter, float previous)
{
    if (!(meter->value < previous))
        return;
    if (!character->TryChangeState(this))
        return;
    if (pendingAction)
    {
        pendingAction->Stop();
        pendingAction = nullptr;
    }
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    if (character->IsDead())
    {
        player->Play(deathAnimState);
        StartFade();
        return;
    }
    player->Play(hurtAnimState);
    Ref<HitPointState> self = this;
    Ref<CallbackAction> action = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([](float) {}), player->get_StateLength() - 0.05f);
    action->add_Completed(ActionEventHandler::FromLambda([self](Ref<System::Object>, Ref<ActionEventArgs>) {
        if (!Object::OperatorBool(self))
            return;
        self->pendingAction = nullptr;
        self->character->PlayIdle();
        self->character->EndCurrentState();
        self->PlayHealthAnim();
    }));
    pendingAction = action;
}

void HitPointState::StartFade()
{
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    const float fadeAlpha = player->get_Color().a;
    if (Object::OperatorBool(rigidbody))
        rigidbody->set_simulated(false);
    // Visible for the first 37.5 percent, faded out by the half, then frozen.
    Ref<ProgressCallback> fade = ProgressCallback::FromLambda([player, fadeAlpha](float p) {
        const float a = 4.0f - 8.0f * p;
        if (a < 0.0f)
            player->set_Speed(0.0f);
        const RederEngine::Color c = player->get_Color();
        player->SetColor(c.r, c.g, c.b, fadeAlpha * RederEngine::Mathf::ClampUnit(a));
    });
    Ref<HitPointState> self = this;
    Ref<CallbackAction> action = ActionManager::CreateTimedAction(fade, (player->get_StateLength() - 0.05f) * 2.0f);
    action->add_Completed(ActionEventHandler::FromLambda([self](Ref<System::Object>, Ref<ActionEventArgs>) {
        if (Object::OperatorBool(self))
            self->character->DestroySelf();
    }));
    pendingAction = action;
}

void HitPointState::PlayHealthAnim()
{
    const int32_t last = healthAnimStates->get_Length() - 1;
    const int32_t i = RederEngine::Mathf::ClampInt(RederEngine::Mathf::RoundHalfEvenToInteger(character->health->value - 1.0f), 0, last);
    character->get_AnimStatePlayer()->Play((*healthAnimStates)[i]);
}

// Two colliders touch when a contact of either one's body pairs exactly them (one of two touching
// colliders has a body); other colliders of the same body do not count.
bool ContactDamageRelay::Touches(Ref<RederEngine::Collider2D> a, Ref<RederEngine::Collider2D> b)
{
    const int32_t idA = a->GetInstanceID(), idB = b->GetInstanceID();
    for (const Ref<RederEngine::Collider2D>& side : {a, b})
    {
        Ref<RederEngine::Rigidbody2D> body = side->get_attachedRigidbody();
        if (!Object::OperatorBool(body))
            continue;
        Ref<System::Array<RederEngine::ContactPoint2D>> contacts;
        const int32_t count = GameUtils::GetBodyContacts(body, contacts);
        for (int32_t i = 0; i < count; ++i)
        {
            const RederEngine::ContactPoint2D& contact = (*contacts)[i];
            if ((contact.collider == idA && contact.otherCollider == idB) || (contact.collider == idB && contact.otherCollider == idA))
                return true;
        }
    }
    return false;
}

void ContactDamageRelay::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (Object::OperatorBool(targetCollider) && !Touches(collider, targetCollider))
        return;
    Ref<IDamageReceiver> target = Cast<IDamageReceiver>(receiver); // another kind of receiver is a scene error
    target->ReportDamage(this, damage);
}

REDER_CLASS_BEGIN(HurtEvent, "", "HurtEvent")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
REDER_CLASS_BEGIN(AnimatedHurtState, "", "AnimatedHurtState")
    REDER_FIELD(hurtAnimState);
    REDER_FIELD(deathAnimState);
    REDER_FIELD(onHurt);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
REDER_CLASS_BEGIN(HitPointState, "", "HitPointState")
    REDER_FIELD(hurtAnimState);
    REDER_FIELD(healthAnimStates);
    REDER_FIELD(deathAnimState);
    REDER_FIELD(rigidbody);
    REDER_FIELD(pendingAction);
    REDER_FIELD(priority);
    REDER_FIELD(kind);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(OnHealthChanged);
    REDER_METHOD(PlayHealthAnim);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ContactDamageRelay, "", "ContactDamageRelay")
    REDER_FIELD(targetCollider);
    REDER_FIELD(active);
    REDER_FIELD(damage);
    REDER_FIELD(receiver);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()
