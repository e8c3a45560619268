#include "game/world/elements/ThrowPlaceElement.h"
#include "game/world/elements/ThrowConfig.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/level/LevelRuntime.h"
#include "game/characters/body/CharacterBody.h"
#include "game/world/elements/OwnerLinkElement.h"
#include "game/framework/utils/CollectionUtil.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector3;

void PlacementRequest::OnReport(bool placed, Vector3 target)
{
    if (!placed)
        return;
    ThrowPlaceElement::FireInstance(slot->instance, spawner->positionOutput, Box(target));
    ThrowPlaceElement::FireInstance(slot->instance, spawner->facingOutput, Box(Vector3{FacingAtReport(), 0.0f, 0.0f}));
    ThrowPlaceElement::FireInstance(slot->instance, spawner->heroValueOutput, ThrowPlaceElement::GroundBodyOf(hero));
    const int32_t count = CollectionUtil::LengthOrZero(spawner->slots);
    spawner->slotIndex = count > 0 ? (spawner->slotIndex + 1) % count : spawner->slotIndex + 1;
}

float PlacementRequest::FacingAtReport()
{
    // Read when the placement lands: a hero that turned during the flight faces the new way.
    // A hero gone by then faces right.
    if (!RederEngine::Object::OperatorBool(hero))
        return 1.0f;
    Ref<RederEngine::Transform> model = hero->get_Model();
    return RederEngine::Object::OperatorBool(model) && model->get_localScale().x < 0.0f ? -1.0f : 1.0f;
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
    // Any body primes the current slot; only a hero is listened to.
    if (Ref<Hero> touching = other->GetComponent<Hero>(); Object::OperatorBool(touching))
    {
        hero = touching;
        if (!actionHandler)
            actionHandler = HeroUseHandler::Bind(Ref<ThrowPlaceElement>(this), &ThrowPlaceElement::OnHeroAction);
        hero->add_UseRequested(actionHandler);
    }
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

REDER_CLASS_BEGIN(PlacementRequest, "", "PlacementRequest")
    REDER_FIELD(slot);
    REDER_FIELD(spawner);
    REDER_FIELD(hero);
    REDER_METHOD(OnReport);
    REDER_METHOD(FacingAtReport);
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
