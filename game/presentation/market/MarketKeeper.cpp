#include "game/presentation/market/MarketKeeper.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/hero/Hero.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/presentation/market/SpeechBubble.h"
#include "game/characters/body/TriggerMethodRelay.h"
#include "game/presentation/hud/UIManager.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/presentation/market/MarketCatalogue.h"

using RederEngine::Object;
using RederEngine::Vector3;

void MarketKeeper::StartInLevel(Ref<LevelRuntime> runtime)
{
    Ref<MarketKeeper> self = this;
    runtime->inputStep = Cast<InputStepHandler>(
        System::Delegate::Combine(runtime->inputStep, InputStepHandler::FromLambda([self](WalkArgs request) { self->OnGesture(request); })));
    set_enabled(false);
    level = runtime;
    bubble = SpawnBubble();
    if (!Object::OperatorBool(bubble))
        return;
    Mirror(Object::OperatorBool(bubble->flipTarget) ? bubble->flipTarget : bubble->get_transform(), faceLeft != 0);
    if (Ref<TriggerMethodRelay> relay = bubble->get_Relay(); Object::OperatorBool(relay))
        relay->Init(this, Str(kPresenceMethod));
}

Ref<System::String> MarketKeeper::get_ClassText()
{
    return Str("market");
}

Ref<SpeechBubble> MarketKeeper::SpawnBubble()
{
    if (!Object::OperatorBool(bubblePrefab))
        return nullptr;
    Ref<SpeechBubble> made = GameUtils::InstantiateTyped(bubblePrefab);
    Ref<RederEngine::Transform> transform = made->get_transform();
    transform->SetParent(level->get_Root(), false);
    transform->set_localPosition({pointX, pointY, get_Z()});
    return made;
}

Ref<RederEngine::Transform> MarketKeeper::get_BubbleTransform()
{
    return Object::OperatorBool(bubble) ? bubble->get_transform() : nullptr;
}

void MarketKeeper::PlaceAtKeeper(Ref<RederEngine::Transform> target)
{
    Mirror(target, faceLeft != 0);
    target->set_position(GetWorldPoint(level));
}

void MarketKeeper::Mirror(Ref<RederEngine::Transform> target, bool left)
{
    Vector3 scale = target->get_localScale();
    if ((left && scale.x > 0.0f) || (!left && scale.x <= 0.0f))
    {
        scale.x = -scale.x;
        target->set_localScale(scale);
    }
}

void MarketKeeper::OnPresence(Ref<RederEngine::Collider2D> collider, bool entered)
{
    if (entered == get_enabled())
        return;
    if (entered)
    {
        hero = Hero::FromCollider(collider);
        if (!Object::OperatorBool(hero))
            return;
        set_enabled(true);
        bubble->Show();
        return;
    }
    bubble->Hide(level);
    set_enabled(false);
}

void MarketKeeper::OnGesture(WalkArgs request)
{
    if (!get_enabled() || request.kind != kInteractKind)
        return;
    const float now = RederEngine::Time::get_time();
    // The hero holds still in its first standing pose while the keeper talks.
    if (now < refuseUntil || !Object::OperatorBool(hero) || !hero->PlayFirstStateAnimation())
        return;
    float talk = 0.0f;
    if (Object::OperatorBool(bubble->player))
    {
        bubble->player->Play(1);
        talk = bubble->player->get_StateLength() * kTalkShare;
    }
    if (bubble->onTalk)
        bubble->onTalk->Invoke();
    refuseUntil = now + talk;
    Ref<MarketKeeper> self = this;
    level->AddFixedTimer(nullptr, System::Action::FromLambda([self] { self->OpenMarket(); }), talk - kOpenLead);
}

void MarketKeeper::OpenMarket()
{
    if (Object::OperatorBool(hero))
        hero->StopAnimationState();
    // The UI manager's market opening, under its name for the market panel.
    Ref<UIManager> manager = StaticsOf<UIManager>().instance;
    if (!Object::OperatorBool(manager) || !Object::OperatorBool(bubble))
        return;
    const Vector3 from = bubble->get_transform()->get_position();
    manager->ShowUnlockPanel(catalogue, from.x, from.y, from.z);
}

REDER_CLASS_BEGIN(MarketKeeper, "", "MarketKeeper")
    REDER_FIELD(bubblePrefab);
    REDER_FIELD(faceLeft);
    REDER_FIELD(catalogue);
    REDER_FIELD_ACCESS(bubble, kFieldPrivate);
    REDER_FIELD_ACCESS(refuseUntil, kFieldPrivate);
    REDER_FIELD_ACCESS(level, kFieldPrivate);
    REDER_FIELD_ACCESS(hero, kFieldPrivate);
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(get_ClassText);
    REDER_METHOD(SpawnBubble);
    REDER_METHOD(get_BubbleTransform);
    REDER_METHOD(PlaceAtKeeper);
    REDER_METHOD(get_Enabled);
    REDER_METHOD(set_Enabled);
    REDER_METHOD(OnPresence);
    REDER_METHOD(OnGesture);
    REDER_METHOD(Mirror);
REDER_CLASS_END()
