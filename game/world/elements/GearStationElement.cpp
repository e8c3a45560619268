#include "game/world/elements/GearStationElement.h"

#include "api/core/Sprite.h"
#include "api/core/DelegateField.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/hero/Hero.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/session/wiring/ObjectWiring.h"
#include "game/characters/hero/ItemCatalogue.h"
#include "game/session/context/AssetRegistry.h"
#include "game/framework/timing/WaitAction.h"

using RederEngine::Object;
using RederEngine::Transform;

void GearStationVisual::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (touched)
        touched->Invoke(collider);
}

void GearStationElement::StartInLevel(Ref<LevelRuntime> levelRuntime)
{
    runtime = levelRuntime;
    Ref<GearStationElement> self = this;
    ExchangeDelegateField(runtime->checkpointReached, CheckpointHandler::Bind(self, &GearStationElement::OnCheckpoint), true);
    ExchangeDelegateField(runtime->ended, LevelEndHandler::Bind(self, &GearStationElement::OnEnded), true);
    visual = CreateVisual(runtime->get_Root());
    visual->trigger->get_gameObject()->SetActive(true);
    visual->touched = GearTouchHandler::Bind(self, &GearStationElement::OnTouched);
}

Ref<GearStationVisual> GearStationElement::CreateVisual(Ref<Transform> parent)
{
    Ref<GearStationVisual> made = AssetRegistry::SpawnAs<GearStationVisual>(AssetRegistry::kGearStationSlot);
    Ref<Transform> transform = made->get_transform();
    transform->SetParent(parent, false);
    transform->set_localPosition({pointX, pointY, 0.0f});
    ApplyIcon(made);
    return made;
}

Ref<Transform> GearStationElement::CreateVisualTransform(Ref<Transform> parent)
{
    return CreateVisual(parent)->get_transform();
}

Ref<ItemCatalogue> GearStationElement::get_Catalogue()
{
    return AssetRegistry::GetAs<ItemCatalogue>(ItemCatalogue::kRegistrySlot);
}

void GearStationElement::ApplyIcon(Ref<GearStationVisual> target)
{
    Ref<ItemCatalogue> catalogue = get_Catalogue();
    if (!catalogue || gearIndex < 0 || gearIndex >= catalogue->GetCount(gearKind))
        return;
    target->icon->set_sprite(catalogue->GetItem(gearKind, gearIndex));
}

void GearStationElement::ApplyPreview(Ref<RederEngine::GameObject> preview)
{
    ApplyIcon(preview->GetComponent<GearStationVisual>());
    preview->get_transform()->set_position(get_Position());
}

void GearStationElement::OnTouched(Ref<RederEngine::Collider2D> collider)
{
    Ref<Hero> hero = Hero::FromCollider(collider);
    Ref<GearStationElement> self = this;
    if (!runtime->OfferGear(hero, gearKind, gearIndex, System::Action::Bind(self, &GearStationElement::Advance)))
        return;
    Close(false, setsCheckpoint ? kAwaitingCheckpoint : kTaken, kHideDelay);
    visual->takeEffect->SetActive(true);
    visual->takeEffectTarget->set_localPosition(hero->get_ModelLocalPosition());
    runtime->get_RunState()->tallyB += 1;
    if (setsCheckpoint)
        runtime->ReachCheckpoint(nullptr);
}

void GearStationElement::Close(bool fireOutput, uint8_t newState, float delay)
{
    visual->trigger->set_enabled(false);
    visual->second->set_enabled(false);
    visual->set_enabled(false);
    state = newState;
    if (fireOutput)
        FireTaken();
    if (delay > 0.0f)
        WaitAction::CallAfter(System::Action::Bind(Ref<GearStationElement>(this), &GearStationElement::HideIconIfAlive), delay);
    else
        HideIcon();
}

void GearStationElement::HideIcon()
{
    visual->icon->set_enabled(false);
}

void GearStationElement::HideIconIfAlive()
{
    if (Object::OperatorBool(this) && Object::OperatorBool(visual) && Object::OperatorBool(visual->icon))
        HideIcon();
}

void GearStationElement::FireTaken()
{
    ObjectWiring::Fire(this, 0, nullptr);
}

void GearStationElement::Advance()
{
    if (state == kAwaitingCheckpoint)
        state = kTaken;
    else if (state == kTaken)
    {
        state = kWritten;
        SaveToRecord();
    }
}

void GearStationElement::SaveToRecord()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<SharedProgressRecord> record = director->GetSharedRecord();
    record->AddOwned(gearKind, gearIndex);
    Ref<Hero> hero = runtime->get_Hero();
    record->SetSelected(gearKind, gearKind == 0 ? hero->get_ThrowGearIndex() : hero->get_PoundGearIndex());
    director->SetSharedRecord(record);
}

void GearStationElement::SetState(Ref<System::Object> value)
{
    state = static_cast<uint8_t>(Unbox<int32_t>(value));
    if (state == kWritten)
        Close(true, kWritten, -1.0f);
    else if (state == kTaken)
    {
        runtime->SetGear(gearKind == 0 ? 0 : 1, gearIndex);
        Close(true, kTaken, -1.0f);
    }
}

REDER_CLASS_BEGIN(GearTouchHandler, "", "GearTouchHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GearStationVisual, "", "GearStationVisual")
    REDER_FIELD(touched);
    REDER_FIELD(icon);
    REDER_FIELD(takeEffect);
    REDER_FIELD(takeEffectTarget);
    REDER_FIELD(trigger);
    REDER_FIELD(second);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()


REDER_CLASS_BEGIN(GearStationElement, "", "GearStationElement")
    REDER_IMPLEMENTS(IStatefulObject);
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(visual);
    REDER_FIELD(gearIndex);
    REDER_FIELD(gearKind);
    REDER_FIELD(state);
    REDER_FIELD(runtime);
    REDER_FIELD(setsCheckpoint);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(GetState);
    REDER_METHOD(SetState);
    REDER_METHOD(FireTaken);
    REDER_METHOD(Close);
    REDER_METHOD(Advance);
    REDER_METHOD(OnCheckpoint);
    REDER_METHOD(OnEnded);
    REDER_METHOD(OnTouched);
    REDER_METHOD(SaveToRecord);
    REDER_METHOD(CreateVisual);
    REDER_METHOD(CreateVisualTransform);
    REDER_METHOD(get_Catalogue);
    REDER_METHOD(ApplyIcon);
    REDER_METHOD(ApplyPreview);
    REDER_METHOD(HideIcon);
    REDER_METHOD(HideIconIfAlive);
REDER_CLASS_END()
