#include "game/world/elements/ManualTriggerElement.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/rig/SheetSprite.h"
#include "game/world/elements/ChoiceBubbles.h"
#include "game/session/config/GameConfig.h"
#include "game/characters/body/TriggerPairRelay.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/elements/StyleSettings.h"
#include "game/world/elements/ChoicePrompt.h"

using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Transform;
using RederEngine::Vector3;

namespace
{
constexpr int32_t kTouchMode = 0;
constexpr int32_t kControllerMode = 1;
constexpr const char* kIconName = "ChoiceIcon";
}

void ManualTriggerElement::StartInSpace(Ref<LevelSpace> space)
{
    level = Cast<LevelRuntime>(space);
    set_enabled(false);
    marker = SpawnMarker(space);
    BuildSelector();
    PlayMarker(1, kMarkerIdleSpeed);
    Ref<TriggerPairRelay> relay = marker->AddComponent<TriggerPairRelay>();
    Ref<ManualTriggerElement> self(this);
    relay->onEnter = System::ActionOf<RederEngine::Collider2D>::Bind(self, &ManualTriggerElement::OnMarkerEntered);
    relay->onExit = System::ActionOf<RederEngine::Collider2D>::Bind(self, &ManualTriggerElement::OnMarkerLeft);
}

Ref<GameObject> ManualTriggerElement::SpawnMarker(Ref<LevelSpace> space)
{
    Ref<GameObject> spawned = AssetRegistry::SpawnAs<GameObject>(kMarkerSlot);
    if (!Object::OperatorBool(spawned))
        ThrowNullReferenceAccess();
    if (Ref<RederEngine::Collider2D> collider = spawned->GetComponent<RederEngine::Collider2D>(); Object::OperatorBool(collider))
        collider->set_isTrigger(true);
    spawned->set_layer(kMarkerLayer);
    Ref<Transform> placed = spawned->get_transform();
    placed->SetParent(ResolveTarget(space), false);
    placed->set_localPosition({pointX, pointY, 0.0f});
    placed->set_localRotation(localRotation);
    return spawned;
}

Ref<System::Array<StyleItem>> ManualTriggerElement::OfferedItems()
{
    Ref<System::Array<StyleItem>> catalogue = StyleSettings::get_Instance()->items;
    if (!catalogue)
        ThrowNullReferenceAccess();
    Ref<System::Array<StyleItem>> offered = System::Array<StyleItem>::New(singleChoice ? 1 : 2);
    (*offered)[0] = (*catalogue)[firstItem];
    if (!singleChoice)
        (*offered)[1] = (*catalogue)[secondItem];
    return offered;
}

void ManualTriggerElement::BuildSelector()
{
    const int32_t mode = GameConfig::get_Instance()->controlScheme;
    if (mode != kTouchMode && mode != kControllerMode)
        return;
    Ref<System::Array<StyleItem>> offered = OfferedItems();
    Ref<ManualTriggerElement> self(this);
    Ref<System::ActionOf<int32_t>> first = System::ActionOf<int32_t>::Bind(self, &ManualTriggerElement::Choose);
    Ref<System::ActionOf<int32_t>> second = System::ActionOf<int32_t>::Bind(self, &ManualTriggerElement::ChooseSecond);
    const int32_t count = offered->get_Length();
    if (mode == kControllerMode)
    {
        Ref<System::Array<ChoiceItem>> items = System::Array<ChoiceItem>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<StyleItem> item = (*offered)[i];
            Ref<ChoiceItem> choice = New<ChoiceItem>();
            choice->sprite = item->sheet->CreateSprite(item->frame);
            choice->angle = item->angle;
            (*items)[i] = choice;
        }
        selector = ChoicePrompt::Attach(get_transform(), first, second, items);
        return;
    }
    Ref<System::Array<Transform>> icons = System::Array<Transform>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<StyleItem> item = (*offered)[i];
        Ref<Transform> icon = SheetSprite::Create(item->sheet, item->frame, Str(kIconName))->get_transform();
        icon->set_localRotation(RederEngine::Quaternion::Euler(0.0f, 0.0f, item->angle));
        icon->set_localScale({item->scale, item->scale, item->scale});
        (*icons)[i] = icon;
    }
    selector = ChoiceBubbles::Attach(get_transform(), first, second, icons);
}

void ManualTriggerElement::Show()
{
    if (Ref<ChoicePrompt> prompt = As<ChoicePrompt>(selector); Object::OperatorBool(prompt))
        prompt->Show();
    else if (Ref<ChoiceBubbles> bubbles = As<ChoiceBubbles>(selector); Object::OperatorBool(bubbles))
        bubbles->Show();
    state = kIdle;
    set_enabled(true);
}

void ManualTriggerElement::Hide()
{
    if (Ref<ChoicePrompt> prompt = As<ChoicePrompt>(selector); Object::OperatorBool(prompt))
        prompt->Hide();
    else if (Ref<ChoiceBubbles> bubbles = As<ChoiceBubbles>(selector); Object::OperatorBool(bubbles))
        bubbles->Hide();
    set_enabled(false);
}

void ManualTriggerElement::Choose(int32_t index)
{
    state = index;
    FireOutputAt(index, this);
    PlayMarker(index == 0 ? 0 : 2, kHeldSpeed);
}

void ManualTriggerElement::ChooseSecond(int32_t answer)
{
    FireOutputAt(2, this);
    FireOutputAt(answer + 3, this);
    PlayMarker(1, kHeldSpeed);
    state = kSecondStage;
}

void ManualTriggerElement::PlayMarker(int32_t index, float speed)
{
    Ref<PoseMeshRenderer> player = marker->GetComponentInChildren<PoseMeshRenderer>(false);
    if (!Object::OperatorBool(player))
        return;
    if (Ref<PosePlayEntry> entry = player->Play(index))
        entry->range->speed = speed;
}

int32_t ManualTriggerElement::HeroPoseFor(int32_t chosen)
{
    if (chosen == 0)
        return 84;
    return chosen == 1 ? 85 : 83;
}

void ManualTriggerElement::Update()
{
    if (state == kIdle)
        return;
    HoldHero();
    if (finishRequested)
    {
        finishRequested = false;
        set_enabled(false);
    }
}

void ManualTriggerElement::HoldHero()
{
    Ref<Hero> hero = level->get_Hero();
    if (!hero->CanAct())
        return;
    const int32_t pose = HeroPoseFor(state);
    Ref<IPoseAnimator> poses = hero->get_PoseTarget();
    if (poses->get_CurrentRangeIndex() != pose)
    {
        poses->PlayBlended(pose, kPoseBlend);
        if (Ref<PosePlayEntry> entry = poses->get_CurrentEntry())
            entry->range->speed = kHeldSpeed;
    }
    const Vector3 front = hero->get_FrontPoint();
    const Vector3 target = marker->get_transform()->get_position() + Vector3{-0.2f, 0.62f, 0.0f};
    const Vector3 pulled = front + (target - front) * kPullRate;
    hero->SetFrontPoint(pulled.x, pulled.y, pulled.z);
    Vector3 scale = hero->get_ModelLocalScale();
    if (scale.x < 0.0f)
    {
        scale.x = -scale.x;
        hero->set_ModelLocalScale(scale);
    }
}

Ref<System::String> ManualTriggerElement::get_ClassText()
{
    return Str("manual trigger");
}

REDER_CLASS_BEGIN(ManualTriggerElement, "", "ManualTriggerElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(selector);
    REDER_FIELD(marker);
    REDER_FIELD(level);
    REDER_FIELD(singleChoice);
    REDER_FIELD(state);
    REDER_FIELD(finishRequested);
    REDER_FIELD(firstItem);
    REDER_FIELD(secondItem);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInSpace);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(Choose);
    REDER_METHOD(ChooseSecond);
    REDER_METHOD(Update);
    REDER_METHOD(HeroPoseFor);
    REDER_METHOD(PlayMarker);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
