#include "game/presentation/settings/SettingsMenu.h"
#include "game/presentation/settings/SettingsTab.h"

#include "api/animation/Animation.h"
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/session/context/AssetRegistry.h"
#include "game/services/audio/SoundKit.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/interfaces/GameInput.h"
#include "game/presentation/menus/MenuNavigator.h"
#include "game/presentation/screens/SafeAreaInsets.h"
#include "game/presentation/settings/ScrollPage.h"
#include "game/presentation/settings/SettingsRow.h"
#include "game/presentation/settings/TwoTogglesPage.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/core/Toggle.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/events/PointerModuleBase.h"

namespace UI = RederEngine::UI;
using RowList = System::Collections::Generic::List<SettingsRow>;

void RowPool::ctor()
{
    active = New<RowList>();
    idle = New<RowList>();
}

Ref<SettingsRow> RowPool::Spawn(const Ref<RederEngine::Transform>& parent)
{
    Ref<SettingsRow> row;
    if (idle->get_Count() > 0)
    {
        row = (*idle)[idle->get_Count() - 1];
        idle->RemoveAt(idle->get_Count() - 1);
    }
    else
        row = Cast<SettingsRow>(RederEngine::Object::Instantiate(prefab, parent, false));
    row->get_transform()->SetParent(parent, false);
    row->get_gameObject()->SetActive(true);
    active->Add(row);
    return row;
}

void RowPool::DespawnAll()
{
    for (const Ref<SettingsRow>& row : *active)
    {
        row->get_gameObject()->SetActive(false);
        idle->Add(row);
    }
    active->Clear();
}

void DeferredAction::Arm(const Ref<System::Action>& run, float due)
{
    action = run;
    dueTime = due;
    armed = true;
}

void DeferredAction::Fire()
{
    if (!armed)
        return;
    armed = false;
    if (Ref<System::Action> run = action)
    {
        action = nullptr;
        run->Invoke();
    }
}

void SettingsMenu::ctor()
{
    state = kHidden;
    barStep = 0.5f;
    inputLevel = 20;
    timers = New<TimerService>();
    deferred = New<DeferredAction>();
    pools = New<System::Collections::Generic::Dictionary<uint32_t, RowPool>>();
    pages = System::Array<SettingsPage>::New(kPageSlots);
    input = New<GameInput>();
    focus = New<MenuNavigator>();
}

void SettingsMenu::Show(bool visible)
{
    Statics& statics = StaticsOf<SettingsMenu>();
    if (!RederEngine::Object::OperatorBool(statics.instance))
    {
        // A menu never made has nothing to hide.
        if (!visible)
            return;
        Ref<RederEngine::GameObject> prefab = AssetRegistry::GetAs<RederEngine::GameObject>(kPrefabSlot);
        Ref<SettingsMenu> made = prefab ? Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(prefab))->GetComponent<SettingsMenu>() : nullptr;
        if (!made)
        {
            RederEngine::Debug::LogError(Str("SettingsMenu: the asset registry has no settings menu prefab"));
            return;
        }
        statics.instance = made;
        made->get_gameObject()->SetActive(false);
    }
    statics.instance->SetVisible(visible);
}

void SettingsMenu::Awake()
{
    StaticsOf<SettingsMenu>().instance = this;
    (*pages)[0] = New<TwoTogglesPage>();
    (*pages)[1] = New<ScrollPage>();
    for (const Ref<RowPrefab>& entry : *rowPrefabs)
    {
        Ref<RowPool> pool = New<RowPool>();
        pool->prefab = entry->prefab;
        pools->set_Item(entry->poolKey, pool);
    }
    if (RederEngine::Object::OperatorBool(canvas))
        canvas->set_worldCamera(RederEngine::Camera::get_main());
}

void SettingsMenu::Tick()
{
    focus->Update();
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
    deferred->FireIfDue(RederEngine::Time::get_unscaledTime());
    if (currentPage)
        currentPage->Tick(this);
    if (state == kShown && input->LayerBackPressed())
        SetVisible(false);
}

void SettingsMenu::SetVisible(bool visible)
{
    if (visible && state == kHidden)
    {
        BindTabs();
        FitToParent();
        get_gameObject()->SetActive(true);
        input->set_Level(inputLevel);
        focus->Init(focusStart, input, -1);
        PlayClip(showClip);
        state = kShown;
        PostSound(showSound);
        return;
    }
    if (!visible && state == kShown)
    {
        PostSound(hideSound);
        const float length = PlayClip(hideClip);
        state = kHiding;
        Ref<SettingsMenu> self = this;
        timers->Add(length, nullptr, System::Action::FromLambda([self] { self->FinishHide(); }));
        deferred->Fire();
    }
}

void SettingsMenu::FinishHide()
{
    input->Release();
    focus->Release();
    state = kHidden;
    timers->CompleteAll();
    get_gameObject()->SetActive(false);
}

float SettingsMenu::PlayClip(const Ref<System::String>& clip)
{
    // Only a playing state is sampled; held at speed 0, its time follows the menu's timer.
    animation->Play(clip);
    Ref<RederEngine::AnimationState> clipState = animation->get_Item(clip);
    clipState->set_speed(0.0f);
    const float length = clipState->get_length();
    timers->Add(length, System::ActionOf<float>::FromLambda([clipState, length](float t) { clipState->set_time(length * t); }), nullptr);
    return length;
}

void SettingsMenu::BindTabs()
{
    if (RederEngine::Object::OperatorBool(focusStart))
        return;
    Ref<SettingsMenu> self = this;
    for (int32_t i = 0; i < tabs->get_Length(); ++i)
    {
        Ref<SettingsTab> tab = (*tabs)[i];
        tab->toggle->get_onValueChanged()->AddCallback(SettingsRow::BoolListener::FromLambda([self, tab, i](bool on) {
            if (on)
                self->SwitchPage(tab, i);
        }));
    }
    (*tabs)[0]->toggle->set_isOn(true);
    focusStart = (*tabs)[0]->toggle;
}

void SettingsMenu::SwitchPage(const Ref<SettingsTab>& tab, int32_t index)
{
    if (fadeTimer)
        fadeTimer->Stop();
    currentPage = nullptr;
    PostSound(pageSound);
    const float from = canvasGroup->get_alpha();
    Ref<SettingsMenu> self = this;
    Ref<RederEngine::CanvasGroup> group = canvasGroup;
    fadeTimer = timers->Add(kFadeSeconds, System::ActionOf<float>::FromLambda([group, from](float t) { group->set_alpha((1.0f - t) * from); }),
                            System::Action::FromLambda([self, tab, index] { self->BuildPage(tab, index); }));
}

namespace
{
void SetNavigation(const Ref<UI::Selectable>& control, const Ref<UI::Selectable>& up, const Ref<UI::Selectable>& down, const Ref<UI::Selectable>& left,
                   const Ref<UI::Selectable>& right)
{
    control->set_navigation(UI::Navigation{UI::NavigationMode::Explicit, up, down, left, right});
}

// Keeps the links the rows' wiring has not set.
void Link(const Ref<UI::Selectable>& control, const Ref<UI::Selectable>* up, const Ref<UI::Selectable>* down, const Ref<UI::Selectable>* left,
          const Ref<UI::Selectable>* right)
{
    const UI::Navigation old = control->get_navigation();
    SetNavigation(control, up ? *up : old.m_SelectOnUp, down ? *down : old.m_SelectOnDown, left ? *left : old.m_SelectOnLeft,
                  right ? *right : old.m_SelectOnRight);
}

// None without a key, a text for it or a loaded localisation.
Ref<System::String> LocalisedOrNone(const Ref<System::String>& key)
{
    Ref<Localisation> localisation = Localisation::get_Instance();
    Ref<System::String> text;
    return key && RederEngine::Object::OperatorBool(localisation) && localisation->TryLookup(key, text) ? text : nullptr;
}
} // namespace

void SettingsMenu::BuildPage(const Ref<SettingsTab>& tab, int32_t index)
{
    deferred->Fire();
    if (Ref<System::String> title = LocalisedOrNone(tab->titleKey))
        titleText->SetText(title);
    focusStart = tab->toggle;
    for (const auto& pair : *pools)
        pair.value->DespawnAll();

    Ref<SettingsPage> page = (*pages)[index];
    Ref<RowList> rows = New<RowList>();
    Ref<SettingsPage::RowGroups> groups = page->GetRows();
    for (const Ref<SettingsPage::RowGroup>& group : *groups)
    {
        for (int32_t i = 0; i < group->get_Count(); ++i)
        {
            if (i > 0)
                pools->get_Item(SettingsPage::kSeparatorPool)->Spawn(rowParent)->get_transform()->SetAsLastSibling();
            Ref<RowDescriptor> descriptor = (*group)[i];
            Ref<SettingsRow> row = pools->get_Item(descriptor->poolKey)->Spawn(rowParent);
            if (Ref<System::String> label = LocalisedOrNone(descriptor->labelKey); label && row->label)
                row->label->SetText(label);
            row->get_transform()->SetAsLastSibling();
            rows->Add(row);
        }
    }

    // Down the column from the close control through the rows, and from the last row to the tabs.
    Ref<UI::Selectable> previous = closeControl;
    for (const Ref<SettingsRow>& row : *rows)
    {
        Ref<UI::Selectable> control = row->get_Control();
        Link(previous, nullptr, &control, nullptr, nullptr);
        Link(control, &previous, nullptr, nullptr, &closeControl);
        previous = control;
    }
    const Ref<UI::Selectable> firstTab = (*tabs)[0]->toggle;
    const Ref<UI::Selectable> lastRow = rows->get_Count() > 0 ? (*rows)[rows->get_Count() - 1]->get_Control() : nullptr;
    const Ref<UI::Selectable> firstRow = rows->get_Count() > 0 ? (*rows)[0]->get_Control() : nullptr;
    for (const Ref<SettingsTab>& each : *tabs)
        Link(each->toggle, &lastRow, nullptr, nullptr, nullptr);
    if (lastRow)
        Link(lastRow, nullptr, &firstTab, nullptr, nullptr);
    Link(closeControl, nullptr, nullptr, &firstRow, nullptr);

    page->BindRows(rows, this);
    Ref<SettingsMenu> self = this;
    Ref<RederEngine::CanvasGroup> group = canvasGroup;
    fadeTimer = timers->Add(kFadeSeconds, System::ActionOf<float>::FromLambda([group](float t) { group->set_alpha(t); }),
                            System::Action::FromLambda([self, page] { self->currentPage = page; }));
}

void SettingsMenu::FitToParent()
{
    Ref<RederEngine::RectTransform> rect = As<RederEngine::RectTransform>(get_transform());
    Ref<RederEngine::RectTransform> parent = rect ? As<RederEngine::RectTransform>(rect->get_parent()) : nullptr;
    // A menu that is its own root canvas takes the screen's size; its panel keeps clear by layout.
    if (!parent)
        return;
    const RederEngine::Rect area = parent->get_rect();
    const SafeAreaInsets insets = SafeAreaInsets::Current().Scaled(area);
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    // The insets are corner offsets in a y-up frame: top-left (left, -top), bottom-right (-right, bottom).
    rect->set_offsetMin({insets.left, insets.bottom});
    rect->set_offsetMax({insets.right, insets.top});
}

bool SettingsMenu::IsPointerOn(const Ref<RederEngine::GameObject>& object)
{
    Ref<UI::EventSystem> system = UI::EventSystem::get_current();
    if (!RederEngine::Object::OperatorBool(object) || !RederEngine::Object::OperatorBool(system))
        return false;
    Ref<UI::PointerModuleBase> module = As<UI::PointerModuleBase>(system->CurrentModule());
    if (!module || !module->pointerRecords)
        return false;
    for (const auto& pair : *module->pointerRecords)
        if (pair.value->hoveredObjects && pair.value->hoveredObjects->Contains(object))
            return true;
    return false;
}

void SettingsMenu::PostSound(uint32_t eventId)
{
    AkSoundEngine::PostEvent(eventId, get_gameObject());
}

REDER_CLASS_BEGIN(RowPrefab, "", "RowPrefab")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(prefab);
    REDER_FIELD(poolKey);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RowPool, "", "RowPool")
    REDER_FIELD(prefab);
    REDER_FIELD(active);
    REDER_FIELD(idle);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Spawn);
    REDER_METHOD(DespawnAll);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DeferredAction, "", "DeferredAction")
    REDER_FIELD(action);
    REDER_FIELD(dueTime);
    REDER_FIELD(armed);
    REDER_METHOD(Arm);
    REDER_METHOD(Fire);
    REDER_METHOD(FireIfDue);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SettingsMenu, "", "SettingsMenu")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(canvas);
    REDER_FIELD(autoScrollSpeed);
    REDER_FIELD(barStep);
    REDER_FIELD(tabs);
    REDER_FIELD(closeControl);
    REDER_FIELD(titleText);
    REDER_FIELD(animation);
    REDER_FIELD(showClip);
    REDER_FIELD(hideClip);
    REDER_FIELD_ACCESS(focusStart, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD_ACCESS(input, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD(inputLevel);
    REDER_FIELD_ACCESS(focus, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD_ACCESS(state, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD(rowPrefabs);
    REDER_FIELD_ACCESS(pools, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD(rowParent);
    REDER_FIELD(scrollView);
    REDER_FIELD_ACCESS(pages, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD_ACCESS(timers, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD(canvasGroup);
    REDER_FIELD_ACCESS(fadeTimer, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD_ACCESS(deferred, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD(showSound);
    REDER_FIELD(hideSound);
    REDER_FIELD(pageSound);
    REDER_FIELD(switchOnSound);
    REDER_FIELD(switchOffSound);
    REDER_FIELD_ACCESS(currentPage, kFieldPrivate | kFieldNotSerialized);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Show);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(Tick);
    REDER_METHOD(SetVisible);
    REDER_METHOD(FinishHide);
    REDER_METHOD(BindTabs);
    REDER_METHOD(SwitchPage);
    REDER_METHOD(BuildPage);
    REDER_METHOD(PlayClip);
    REDER_METHOD(FitToParent);
    REDER_METHOD(IsPointerOn);
    REDER_METHOD(PostSound);
    REDER_METHOD(PostSwitchSound);
    REDER_METHOD(get_State);
REDER_CLASS_END()
