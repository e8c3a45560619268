#include "game/presentation/controls/ThrowPlaceElement.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/PrefabPool.h"
#include "game/framework/timing/ActionManager.h"
#include "game/world/level/LevelRuntime.h"
#include "game/characters/body/CharacterBody.h"
#include "game/presentation/controls/OwnerLinkElement.h"
#include "game/framework/timing/WaitAction.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector3;

void ThrowConfig::ctor()
{
    landingRadius = 1.0f;
    flightPrefab = kNoFlight;
    flightTime = 0.3f;
}

void ThrowConfig::Throw(Ref<ThrowResultHandler> onResult, Vector3 origin, Vector3 target)
{
    if (flightPrefab < 0 || !Object::OperatorBool(pool))
    {
        Land(onResult, target);
        return;
    }
    Ref<ThrowFlight> flight = New<ThrowFlight>();
    flight->config = this;
    flight->onResult = onResult;
    flight->origin = origin;
    flight->target = target;
    flight->effect = pool->Spawn(flightPrefab, nullptr, origin.x, origin.y, origin.z);
    flight->action = ActionManager::CreateTimedAction(ProgressCallback::Bind(flight, &ThrowFlight::OnStep), flightTime);
    flight->action->add_Completed(ActionEventHandler::Bind(flight, &ThrowFlight::OnArrived));
}

void ThrowFlight::OnStep(float t)
{
    if (!RederEngine::Object::OperatorBool(effect))
    {
        // Lost on the way: no landing is reported.
        action->Stop();
        return;
    }
    effect->get_transform()->set_localPosition({origin.x + (target.x - origin.x) * t, origin.y + (target.y - origin.y) * t, origin.z + (target.z - origin.z) * t});
}

void ThrowFlight::OnArrived(Ref<System::Object>, Ref<ActionEventArgs>)
{
    if (RederEngine::Object::OperatorBool(effect))
        effect->Stop();
    config->Land(onResult, target);
}

void ThrowConfig::Land(Ref<ThrowResultHandler> onResult, Vector3 target)
{
    if (!Object::OperatorBool(RederEngine::Physics2D::OverlapCircle({target.x, target.y}, landingRadius, kLandingLayers)))
        onResult->Invoke(true);
    if (Object::OperatorBool(pool))
        pool->Spawn(impactPrefab, nullptr, target.x, target.y, target.z);
    onResult->Invoke(false);
}

bool ThrowSlot::get_IsReady()
{
    // A ready time that is not a number is never ready.
    return readyTime <= Time::get_time();
}

bool ThrowSlot::TryThrow(Ref<Hero> hero, Ref<ThrowPlaceElement> element, Ref<ThrowConfig> config, Vector3 offset, float cooldown)
{
    if (state != kIdle || !get_IsReady())
        return false;
    const float facing = hero->get_Model()->get_localScale().x >= 0.0f ? 1.0f : -1.0f;
    const Vector3 origin = hero->get_Character()->GetFrontPoint();
    const Vector3 target{origin.x + facing * offset.x, origin.y + offset.y, origin.z + offset.z};
    state = kThrown;
    readyTime = Time::get_time() + cooldown;
    Ref<PlacementRequest> request = New<PlacementRequest>();
    request->slot = Ref<ThrowSlot>(this);
    request->spawner = element;
    request->hero = hero;
    request->facing = facing;
    if (!RederEngine::Object::OperatorBool(config))
    {
        request->OnReport(true, target);
        return true;
    }
    // Before the throw: a flight without an effect lands within the call.
    readyTime += config->flightTime;
    Ref<ShotRelay> relay = New<ShotRelay>();
    relay->report = request;
    relay->target = target;
    relay->slot = Ref<ThrowSlot>(this);
    config->Throw(ThrowResultHandler::Bind(relay, &ShotRelay::OnLaunchReport), origin, target);
    return true;
}

void ThrowSlot::Finish(int32_t value, float delay)
{
    if (state != kThrown)
        return;
    Ref<SlotReset> reset = New<SlotReset>();
    reset->slot = Ref<ThrowSlot>(this);
    reset->resetDelay = delay;
    reset->resetOutput = value;
    const float now = Time::get_time();
    if (readyTime <= now)
    {
        reset->Run();
        return;
    }
    state = kResetPending;
    WaitAction::CallAfter(System::Action::Bind(reset, &SlotReset::Run), readyTime - now);
}

void PlacementRequest::OnReport(bool placed, Vector3 target)
{
    if (!placed)
        return;
    ThrowPlaceElement::FireInstance(slot->instance, spawner->positionOutput, Box(target));
    ThrowPlaceElement::FireInstance(slot->instance, spawner->facingOutput, Box(Vector3{facing, 0.0f, 0.0f}));
    ThrowPlaceElement::FireInstance(slot->instance, spawner->heroValueOutput, ThrowPlaceElement::GroundBodyOf(hero));
    const int32_t count = spawner->slots ? spawner->slots->get_Length() : 0;
    spawner->slotIndex = count > 0 ? (spawner->slotIndex + 1) % count : spawner->slotIndex + 1;
}

void ShotRelay::OnLaunchReport(bool placed)
{
    report->OnReport(placed, target);
    if (placed)
        return;
    slot->state = ThrowSlot::kIdle;
    slot->readyTime = Time::get_time();
}

void SlotReset::Run()
{
    // A destroyed instance keeps the slot as it is.
    if (!RederEngine::Object::OperatorBool(slot->instance))
        return;
    slot->state = ThrowSlot::kIdle;
    slot->readyTime = Time::get_time() + resetDelay;
    ThrowPlaceElement::FireInstance(slot->instance, resetOutput, nullptr);
}

void ThrowPlaceElement::ctor()
{
    slotCount = 1;
    slotDelay = 0.3f;
    cooldown = 0.3f;
    positionOutput = finishOutput = readyOutput = facingOutput = heroValueOutput = -1;
}

void ThrowPlaceElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    Setup(runtime);
    PointElement::StartInLevel(runtime);
}

void ThrowPlaceElement::Setup(Ref<LevelRuntime> runtime)
{
    slots = System::Array<ThrowSlot>::New(std::max(slotCount, 0));
    for (int32_t i = 0; i < slots->get_Length(); ++i)
    {
        Ref<LevelElement> instance = Cast<LevelElement>(Object::Instantiate(Ref<Object>(instancePrefab)));
        if (Ref<OwnerLinkElement> link = instance->get_gameObject()->GetComponentInChildren<OwnerLinkElement>(true); Object::OperatorBool(link))
            link->forward = OwnerOutput::Bind(Ref<ThrowPlaceElement>(this), &ThrowPlaceElement::ForwardOutput);
        instance->get_gameObject()->SetActive(true);
        Ref<ThrowSlot> slot = New<ThrowSlot>();
        slot->instance = instance;
        (*slots)[i] = slot;
        FireInstance(instance, readyOutput, nullptr);
        if (Object::OperatorBool(runtime))
            instance->StartInLevel(runtime);
    }
}

Ref<System::Object> ThrowPlaceElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == kArmInput)
        OnTrigger(false, Cast<RederEngine::Rigidbody2D>(value));
    return nullptr;
}

void ThrowPlaceElement::OnTrigger(bool flag, Ref<RederEngine::Rigidbody2D> other)
{
    if (flag || Object::OperatorBool(hero) || !Object::OperatorBool(other))
        return;
    Ref<Hero> touching = other->GetComponent<Hero>();
    if (!Object::OperatorBool(touching))
        return;
    hero = touching;
    if (!actionHandler)
        actionHandler = HeroUseHandler::Bind(Ref<ThrowPlaceElement>(this), &ThrowPlaceElement::OnHeroAction);
    hero->add_UseRequested(actionHandler);
    if (slots && slots->get_Length() > 0)
        (*slots)[slotIndex % slots->get_Length()]->Finish(finishOutput, slotDelay);
}

void ThrowPlaceElement::OnHeroAction(Ref<Hero> acting)
{
    if (!slots || slots->get_Length() == 0)
        return;
    Ref<ThrowSlot> slot = (*slots)[slotIndex % slots->get_Length()];
    if (!slot->TryThrow(acting, this, config, offset, cooldown))
        return;
    // Arming is one-shot: the next throw needs a new touch.
    if (Object::OperatorBool(hero))
        hero->remove_UseRequested(actionHandler);
    hero = nullptr;
}

void ThrowPlaceElement::FireInstance(Ref<LevelElement> instance, int32_t position, Ref<System::Object> value)
{
    if (position >= 0)
        instance->FireOutputAt(position, value);
}

Ref<RederEngine::Rigidbody2D> ThrowPlaceElement::GroundBodyOf(Ref<Hero> acting)
{
    Ref<CharacterBody> body = acting->get_CharacterBody();
    if (!Object::OperatorBool(body) || !Object::OperatorBool(body->groundCollider))
        return nullptr;
    Ref<RederEngine::Rigidbody2D> ground = body->groundCollider->get_attachedRigidbody();
    return Object::OperatorBool(ground) ? ground : nullptr;
}

REDER_CLASS_BEGIN(ThrowResultHandler, "", "ThrowResultHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ThrowConfig, "", "ThrowConfig")
    REDER_FIELD(landingRadius);
    REDER_FIELD(pool);
    REDER_FIELD(impactPrefab);
    REDER_FIELD(flightPrefab);
    REDER_FIELD(flightTime);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Throw);
    REDER_METHOD(Land);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ThrowFlight, "", "ThrowFlight")
    REDER_FIELD(config);
    REDER_FIELD(onResult);
    REDER_FIELD(effect);
    REDER_FIELD(action);
    REDER_FIELD(origin);
    REDER_FIELD(target);
    REDER_METHOD(OnStep);
    REDER_METHOD(OnArrived);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ThrowSlot, "", "ThrowSlot")
    REDER_FIELD(instance);
    REDER_FIELD(state);
    REDER_FIELD(readyTime);
    REDER_METHOD(get_IsReady);
    REDER_METHOD(TryThrow);
    REDER_METHOD(Finish);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlacementRequest, "", "PlacementRequest")
    REDER_FIELD(slot);
    REDER_FIELD(spawner);
    REDER_FIELD(hero);
    REDER_FIELD(facing);
    REDER_METHOD(OnReport);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShotRelay, "", "ShotRelay")
    REDER_FIELD(report);
    REDER_FIELD(target);
    REDER_FIELD(slot);
    REDER_METHOD(OnLaunchReport);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SlotReset, "", "SlotReset")
    REDER_FIELD(slot);
    REDER_FIELD(resetDelay);
    REDER_FIELD(resetOutput);
    REDER_METHOD(Run);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ThrowPlaceElement, "", "ThrowPlaceElement")
    REDER_FIELD(slotCount);
    REDER_FIELD(slotDelay);
    REDER_FIELD(cooldown);
    REDER_FIELD(offset);
    REDER_FIELD(instancePrefab);
    REDER_FIELD(positionOutput);
    REDER_FIELD(finishOutput);
    REDER_FIELD(readyOutput);
    REDER_FIELD(facingOutput);
    REDER_FIELD(heroValueOutput);
    REDER_FIELD(config);
    REDER_FIELD(slots);
    REDER_FIELD(slotIndex);
    REDER_FIELD(hero);
    REDER_FIELD(actionHandler);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Setup);
    REDER_METHOD(OnTrigger);
    REDER_METHOD(OnHeroAction);
    REDER_METHOD(ForwardOutput);
    REDER_METHOD(FireInstance);
    REDER_METHOD(GroundBodyOf);
REDER_CLASS_END()
