#include "game/presentation/screens/ItemSelectScreen.h"

#include "api/animation/Animation.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/context/AssetRegistry.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/camera/CameraService.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/stores/ReadinessGate.h"
#include "game/framework/localisation/Localisation.h"
#include "game/presentation/controls/AnimatedToggleButton.h"
#include "game/characters/hero/ItemCatalogue.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Text.h"

void ItemListView::Build(Ref<ItemCatalogue> catalogue, int32_t listCategory, Ref<System::ActionOf<int32_t>> onChoose)
{
    category = listCategory;
    const int32_t n = catalogue->GetCount(listCategory);
    Ref<System::Array<RederEngine::Sprite>> items = catalogue->GetItems(listCategory);
    if (buttons)
        return;
    buttonPrefab->get_gameObject()->SetActive(false);
    buttons = System::Array<AnimatedToggleButton>::New(n);
    Ref<ItemListView> self = this;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<AnimatedToggleButton> button = Cast<AnimatedToggleButton>(RederEngine::Object::Instantiate(buttonPrefab));
        (*buttons)[i] = button;
        button->get_gameObject()->SetActive(true);
        button->get_transform()->SetParent(container, true);
        button->set_Icon((*items)[i]);
        Ref<RederEngine::UI::Button> click = Cast<RederEngine::UI::Button>(button->button);
        if (click)
            click->get_onClick()->AddCallback(RederEngine::Events::RederAction::FromLambda([self, onChoose, i] {
                onChoose->Invoke(i);
                self->Select(i);
            }));
    }
}

void ItemListView::Refresh(Ref<ItemUnlockedTest> isUnlocked, int32_t selected)
{
    for (int32_t i = 0; i < buttons->get_Length(); ++i)
        (*buttons)[i]->set_Locked(!isUnlocked->Invoke(i));
    // An empty category has nothing to select.
    if (buttons->get_Length() == 0)
        return;
    // A stored choice past the buttons (another build's record) falls back to the first item.
    Select(selected >= 0 && selected < buttons->get_Length() ? selected : 0);
}

void ItemListView::Select(int32_t index)
{
    if (index != selectedIndex && selectedIndex >= 0 && selectedIndex < buttons->get_Length())
        (*buttons)[selectedIndex]->set_On(false);
    selectedIndex = index;
    (*buttons)[index]->set_On(true);
}

void ItemSelectScreen::ctor()
{
    category1Offset = kDefaultCategory1Offset;
    fadeState = kFadeDone;
}

void ItemSelectScreen::OnEnable()
{
    // Built once the stores are idle: at once unless something holds the readiness gate.
    Ref<ItemSelectScreen> self = this;
    ReadinessGate::RunWhenReady(System::Action::FromLambda([self] { self->BuildLists(); }));
    Ref<CameraService> service = StaticsOf<CameraService>().instance;
    if (canvas && service)
        canvas->set_worldCamera(service->get_Camera());
    dirty = true;
}

void ItemSelectScreen::BuildLists()
{
    Ref<ItemCatalogue> catalogue = get_Catalogue();
    if (!catalogue)
        return;
    Ref<ItemSelectScreen> self = this;
    if (list0)
        list0->Build(catalogue, 0, System::ActionOf<int32_t>::FromLambda([self](int32_t i) { self->OnCategory0Chosen(i); }));
    if (list1)
        list1->Build(catalogue, 1, System::ActionOf<int32_t>::FromLambda([self](int32_t i) { self->OnCategory1Chosen(i); }));
    // Built after the gate opened: the next update takes their locks and selection from the record.
    dirty = true;
}

void ItemSelectScreen::Update()
{
    StepDetailsFade();
    if (!dirty)
        return;
    dirty = false;
    Ref<SharedProgressRecord> record = Record();
    if (!record)
        return;
    Ref<ItemListView> lists[] = {list0, list1};
    for (int32_t c = 0; c < 2; ++c)
        if (lists[c] && lists[c]->buttons)
            lists[c]->Refresh(ItemUnlockedTest::FromLambda([record, c](int32_t i) { return record->Owns(c, i); }), record->GetSelected(c));
}

void ItemSelectScreen::SetOpen(bool open)
{
    if (open)
    {
        SetActive(true);
        if (animator)
            animator->SetTrigger(Str(kOpenTrigger));
        AkSoundEngine::PostEvent(soundOpen, get_gameObject());
        if (detailsGroup)
        {
            detailsGroup->set_alpha(0.0f);
            detailsGroup->get_gameObject()->SetActive(false);
        }
        return;
    }
    if (!get_IsActive())
        return;
    if (animator)
        animator->SetTrigger(Str(kCloseTrigger));
    AkSoundEngine::PostEvent(soundClose, get_gameObject());
    closing = true;
}

bool ItemSelectScreen::get_IsActive()
{
    return get_gameObject()->get_activeSelf();
}

void ItemSelectScreen::SetActive(bool active)
{
    get_gameObject()->SetActive(active);
}

void ItemSelectScreen::OnCloseAnimationEnd()
{
    SetActive(false);
    if (!closing)
        return;
    closing = false;
    if (closed)
        closed->Invoke();
}

bool ItemSelectScreen::HasChoices()
{
    Ref<SharedProgressRecord> record = Record();
    if (!record)
        return false;
    return record->GetOwned(0)->get_Count() > 1 || record->GetOwned(1)->get_Count() > 1;
}

Ref<ItemCatalogue> ItemSelectScreen::get_Catalogue()
{
    return AssetRegistry::GetAs<ItemCatalogue>(kCatalogueSlot);
}

Ref<SharedProgressRecord> ItemSelectScreen::Record()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    return director ? director->GetSharedRecord() : StaticsOf<ItemSelectScreen>().record;
}

void ItemSelectScreen::StoreRecord(const Ref<SharedProgressRecord>& record)
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (director)
        director->SetSharedRecord(record);
    else
        StaticsOf<ItemSelectScreen>().record = record;
}

void ItemSelectScreen::OnChosen(int32_t category, int32_t index)
{
    Ref<SharedProgressRecord> record = Record();
    if (record)
    {
        record->SetSelected(category, index);
        StoreRecord(record);
    }
    Ref<ItemChoiceEvent> event = category == 0 ? category0Selected : category1Selected;
    if (event)
        event->Invoke(category == 0 ? index : index + category1Offset);
    ShowDetails(category, index);
}

void ItemSelectScreen::ShowDetails(int32_t category, int32_t index)
{
    if (detailsGroup && !detailsGroup->get_gameObject()->get_activeSelf())
    {
        detailsGroup->get_gameObject()->SetActive(true);
        fadeState = kFadeStart;
    }
    // Without text components there is nothing to look up the texts for.
    Ref<ItemCatalogue> catalogue = get_Catalogue();
    if (!catalogue || (!primaryTexts && !secondaryTexts))
        return;
    Ref<Localisation> texts = Localisation::get_Instance();
    if (!texts)
        return;
    SetTexts(primaryTexts, texts->Lookup(catalogue->GetTextKey1(category, index)));
    SetTexts(secondaryTexts, texts->Lookup(catalogue->GetTextKey2(category, index)));
}

// One step a frame, as the engine steps a coroutine: the first takes the start time, each later
// one shows the elapsed share, and the frame that reaches the duration is the last.
void ItemSelectScreen::StepDetailsFade()
{
    if (fadeState == kFadeDone)
        return;
    const float now = RederEngine::Time::get_unscaledTime();
    if (fadeState == kFadeStart)
    {
        fadeDuration = kDetailsFadeSeconds;
        fadeStart = now;
        fadeState = kFadeRunning;
        return;
    }
    const float alpha = (now - fadeStart) / fadeDuration;
    detailsGroup->set_alpha(alpha < 1.0f ? alpha : 1.0f);
    if (alpha >= 1.0f)
        fadeState = kFadeDone;
}

void ItemSelectScreen::SetTexts(Ref<System::Array<RederEngine::UI::Text>> targets, Ref<System::String> text)
{
    for (int32_t i = 0; targets && i < targets->get_Length(); ++i)
        (*targets)[i]->SetText(text);
}

REDER_CLASS_BEGIN(ItemChoiceEvent, "", "ItemChoiceEvent")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ItemUnlockedTest, "", "ItemUnlockedTest")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ItemListView, "", "ItemListView")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(buttonPrefab);
    REDER_FIELD(container);
    REDER_FIELD_ACCESS(buttons, kFieldPrivate);
    REDER_FIELD_ACCESS(selectedIndex, kFieldPrivate);
    REDER_FIELD_ACCESS(category, kFieldPrivate);
    REDER_METHOD(Build);
    REDER_METHOD(Refresh);
    REDER_METHOD(Select);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ItemSelectScreen, "", "ItemSelectScreen")
    REDER_STATICS();
    REDER_STATIC_FIELD(record);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(animator);
    REDER_FIELD(category1Offset);
    REDER_FIELD(list0);
    REDER_FIELD(list1);
    REDER_FIELD(canvas);
    REDER_FIELD(detailsGroup);
    REDER_FIELD(primaryTexts);
    REDER_FIELD(secondaryTexts);
    REDER_FIELD(category0Selected);
    REDER_FIELD(category1Selected);
    REDER_FIELD_ACCESS(closed, kFieldPrivate);
    REDER_FIELD(soundOpen);
    REDER_FIELD(soundClose);
    REDER_FIELD_ACCESS(closing, kFieldPrivate);
    REDER_FIELD_ACCESS(dirty, kFieldPrivate);
    REDER_FIELD_ACCESS(fadeState, kFieldPrivate);
    REDER_FIELD_ACCESS(fadeDuration, kFieldPrivate);
    REDER_FIELD_ACCESS(fadeStart, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(Update);
    REDER_METHOD(SetOpen);
    REDER_METHOD(get_IsActive);
    REDER_METHOD(SetActive);
    REDER_METHOD(OnCloseAnimationEnd);
    REDER_METHOD(HasChoices);
    REDER_METHOD(get_Catalogue);
    REDER_METHOD(MarkDirty);
    REDER_METHOD(BuildLists);
    REDER_METHOD(OnCategory0Chosen);
    REDER_METHOD(OnCategory1Chosen);
    REDER_METHOD(ShowDetails);
    REDER_METHOD(SetTexts);
REDER_CLASS_END()
