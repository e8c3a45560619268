#include "game/presentation/hud/UIManager.h"
#include "game/session/interfaces/HudEvents.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include "api/animation/Animation.h"
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/Screen.h"
#include "api/core/RectTransform.h"
#include "api/core/math/Mathf.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/services/audio/SoundKit.h"
#include "game/characters/hero/Hero.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/localisation/Localisation.h"
#include "game/session/levels/LevelFlow.h"
#include "game/session/levels/LevelRunState.h"
#include "game/framework/timing/TimedAction.h"
#include "game/framework/timing/TimerService.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/interfaces/GameInput.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/presentation/market/MarketCatalogue.h"
#include "game/characters/body/HealthMeter.h"
#include "game/services/plugins/NativeFileHelper.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/presentation/screens/ItemSelectScreen.h"
#include "game/presentation/market/MarketScreen.h"
#include "game/presentation/hud/UIManagerPanels.h"
#include "game/presentation/hud/HudOverlay.h"
#include "game/presentation/hud/SegmentMeter.h"
#include "game/presentation/controls/SlotRow.h"
#include "game/presentation/settings/SettingsMenu.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "game/presentation/market/LevelGoalsPanel.h"
#include "game/presentation/market/LevelGoalWidget.h"
#include "game/world/bodies/KinematicBodyPoseAnimator.h"

using RederEngine::Vector2;

namespace
{
constexpr float kDefaultFallbackDpi = 96.0f;
constexpr int32_t kSmoothStep = 2;

void RestartBehaviour(const Ref<RederEngine::Behaviour>& behaviour)
{
    if (!behaviour)
        return;
    behaviour->set_enabled(false);
    behaviour->set_enabled(true);
}

// The engine's approximate comparison with 0: within eight of the smallest float.
bool NearZero(float value)
{
    return std::fabs(value) < 8.0f * std::numeric_limits<float>::denorm_min();
}

// A new instance of the registry's prefab; without the prefab (or without the component on it) a
// bare object with the component, so that a missing asset leaves the manager working.
template<class T>
Ref<T> SpawnFromRegistry(int32_t slot, const char* name)
{
    if (Ref<RederEngine::GameObject> prefab = AssetRegistry::GetAs<RederEngine::GameObject>(slot); prefab)
    {
        Ref<RederEngine::GameObject> made = Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(prefab));
        if (Ref<T> component = made->template GetComponent<T>(); component)
            return component;
        RederEngine::Object::Destroy(made);
    }
    RederEngine::Debug::LogWarning(Str((std::string("UIManager: the asset registry has no prefab with ") + name).c_str()));
    return New<RederEngine::GameObject>(Str(name))->template AddComponent<T>();
}

} // namespace

Ref<System::String> UIManager::NoticeText(const char* key, const char* fallback)
{
    Ref<Localisation> texts = Localisation::get_Instance();
    return RederEngine::Object::OperatorBool(texts) ? texts->LookupOr(Str(key), Str(fallback)) : Str(fallback);
}

Ref<System::String> UIManager::LevelTitle(Ref<LevelAddress> address)
{
    Ref<System::String> code = LevelAddressText(address);
    const std::string key = std::string(kLevelTitlePrefix) + code->ToUtf8();
    return NoticeText(key.c_str(), code->ToUtf8().c_str());
}

void UIManager::ShowLevelTitle(Ref<LevelAddress> address, int32_t)
{
    ShowSharedNotice(LevelTitle(address));
}

void UIManager::ShowCheckpointNotice()
{
    ShowSharedNotice(NoticeText(kCheckpointNoticeKey, kCheckpointNoticeText));
}

void UIManager::ShowItemNotice(Ref<LevelRuntime>, int32_t a, int32_t b)
{
    ShowSharedNotice(System::String::Format(NoticeText(kItemNoticeKey, kItemNoticeText), Box(a), Box(b)));
}

void UIManager::ShowSharedNotice(Ref<System::String> text)
{
    Ref<UIManager> manager = StaticsOf<UIManager>().instance;
    if (RederEngine::Object::OperatorBool(manager))
        manager->ShowNotice(text);
}

void UIManager::ShowNotice(Ref<System::String> text)
{
    // A manager without a notice line (its panel not set up) shows none.
    if (!notice || !RederEngine::Object::OperatorBool(notice->group))
        return;
    if (noticeText)
        noticeText->Invoke(text);
    notice->Show(this);
}

void UIManager::ctor()
{
    navigator = New<MenuNavigator>();
    allowedScreens = kAllScreens;
    timers = New<TimerService>();
    scaleMultiplier = 1.0f;
    fallbackDpi = kDefaultFallbackDpi;
    state = kClosed;
    nextState = kClosed;
    counterText = New<TextEvent>();
    timerText = New<TextEvent>();
    shownSecond = -1;
}

void UIManager::SubscribeHudEvents()
{
    HudEventHandlers handlers;
    // Icons flying from a world position go to the second row; special pickups to the first.
    handlers.itemCollected = [](const Ref<LevelRuntime>& level, float x, float y, float z) {
        Ref<UIManager> manager = StaticsOf<UIManager>().instance;
        if (RederEngine::Object::OperatorBool(manager) && RederEngine::Object::OperatorBool(manager->overlayB))
            manager->overlayB->Collect(level, x, y, z);
    };
    handlers.pickupTaken = [](const Ref<LevelRuntime>& level, const Ref<RederEngine::GameObject>& pickup) {
        Ref<UIManager> manager = StaticsOf<UIManager>().instance;
        if (!RederEngine::Object::OperatorBool(manager) || !RederEngine::Object::OperatorBool(manager->overlayB))
            return false;
        const RederEngine::Vector3 from = pickup->get_transform()->get_position();
        manager->overlayB->Collect(level, from.x, from.y, from.z, pickup);
        return true;
    };
    handlers.specialShown = [](const Ref<LevelRuntime>& level, const Ref<SpecialPickup>& pickup) {
        Ref<UIManager> manager = StaticsOf<UIManager>().instance;
        if (RederEngine::Object::OperatorBool(manager) && RederEngine::Object::OperatorBool(manager->overlayA))
            manager->overlayA->ShowCollected(level, pickup);
    };
    handlers.tallyCollected = handlers.itemCollected;
    handlers.firstOverlayShown = [] {
        Ref<UIManager> manager = StaticsOf<UIManager>().instance;
        return RederEngine::Object::OperatorBool(manager) && RederEngine::Object::OperatorBool(manager->overlayA);
    };
    handlers.pulse = [] {
        if (Ref<UIManager> manager = StaticsOf<UIManager>().instance; RederEngine::Object::OperatorBool(manager))
            manager->PulseEffect();
    };
    HudEvents::Subscribe(handlers);
}

Ref<UIManager> UIManager::Create()
{
    Ref<UIManager> manager = SpawnFromRegistry<UIManager>(kPrefabSlot, "UIManager");
    StaticsOf<UIManager>().instance = manager;
    manager->SetShown(false);
    return manager;
}

Ref<LevelRuntime> UIManager::RunningLevel()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    return director ? director->get_CurrentLevel() : nullptr;
}

bool UIManager::LevelHasNoMenu()
{
    Ref<LevelRuntime> level = RunningLevel();
    return RederEngine::Object::OperatorBool(level) && level->get_NoMenu();
}

bool UIManager::IsAtCheckpoint()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    return RederEngine::Object::OperatorBool(director) && director->get_IsAtCheckpoint();
}

void UIManager::Init()
{
    input = New<GameInput>();
    pauseDepth = 0;
    animator = GetComponent<RederEngine::Animator>();
    if (fadeGroup)
        fadeGroup->JumpAllToFirst();
    SetPauseMenuObjectsActive(false);
    SetState(kClosed);
    AfterStateChange(false);
    if (canvas)
        canvas->set_worldCamera(RederEngine::Camera::get_main());

    itemSelect = SpawnFromRegistry<ItemSelectScreen>(kItemSelectSlot, "ItemSelect");
    itemSelect->get_transform()->SetParent(get_transform()->get_parent(), true);
    Ref<UIManager> self = this;
    if (!itemSelect->category0Selected)
        itemSelect->category0Selected = New<ItemChoiceEvent>();
    if (!itemSelect->category1Selected)
        itemSelect->category1Selected = New<ItemChoiceEvent>();
    itemSelect->category0Selected->AddCallback(RederEngine::Events::RederAction1<int32_t>::FromLambda([self](int32_t i) { self->OnCategory0Selected(i); }));
    itemSelect->category1Selected->AddCallback(RederEngine::Events::RederAction1<int32_t>::FromLambda([self](int32_t v) { self->OnCategory1Selected(v); }));
    itemSelect->closed = System::Action::FromLambda([self] { self->OnScreenClosed(); });
    get_gameObject()->SetActive(false);

    unlockPanel = SpawnFromRegistry<MarketScreen>(kUnlockPanelSlot, "UnlockPanel");
    unlockPanel->onClosed = System::Action::FromLambda([self] { self->OnScreenClosed(); });
    navigator->onSelected = System::ActionOf<RederEngine::UI::Selectable>::FromLambda([self](Ref<RederEngine::UI::Selectable> selected) { self->OnSelectionChanged(selected->get_gameObject()); });
    if (pauseLayout)
        pauseLayout->RememberPosition();
}

void UIManager::ApplyLayout()
{
    ApplyDpiScale();
    ApplySafeArea();
}

void UIManager::ApplyDpiScale()
{
    float dpi = RederEngine::Screen::get_dpi();
    if (NearZero(dpi))
        dpi = fallbackDpi;
    const float scaleFactor = canvas ? canvas->get_scaleFactor() : 1.0f;
    const float scale = dpi * scaleMultiplier / scaleFactor + scaleOffset;
    if (!scaledItems || !scaledItems->items)
        return;
    for (int32_t i = 0; i < scaledItems->items->get_Length(); ++i)
    {
        Ref<ScaledItem> item = (*scaledItems->items)[i];
        if (item && item->transform)
            item->transform->set_localScale({scale, scale, scale});
    }
}

void UIManager::ApplySafeArea()
{
    if (!safeAreaRects || safeAreaRects->get_Length() == 0)
        return;
    const RederEngine::Vector4 fractions = NativeFileHelper::SafeAreaFractions();
    const float l = fractions.x, t = fractions.y, r = fractions.z, b = fractions.w;
    Ref<RederEngine::RectTransform> own = Cast<RederEngine::RectTransform>(get_transform());
    const RederEngine::Rect rect = own ? own->get_rect() : RederEngine::Rect{};
    for (int32_t i = 0; i < safeAreaRects->get_Length(); ++i)
    {
        Ref<RederEngine::RectTransform> fitted = (*safeAreaRects)[i];
        fitted->set_offsetMin({l * rect.m_Width, b * rect.m_Height});
        fitted->set_offsetMax({r * rect.m_Width, t * rect.m_Height});
    }
}

bool UIManager::get_IsShown()
{
    return get_gameObject()->get_activeSelf();
}

void UIManager::OnDestroy()
{
    if (itemSelect)
        GameUtils::Destroy(itemSelect->get_gameObject());
}

void UIManager::OnApplicationFocus(bool focus)
{
    if (!focus && state == kClosed)
        RequestPauseMenu();
}

void UIManager::Update()
{
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
    UpdateTimer();
    switch (state)
    {
    case kPauseMenu:
        ScreenInput(true);
        break;
    case kExtraPanel:
        break;
    case kItemSelect:
    case kUnlockPanel:
        ScreenInput(false);
        break;
    default:
        if (input->LayerPausePressed() && !LevelHasNoMenu())
            RequestPauseMenu();
        break;
    }
}

void UIManager::ScreenInput(bool pauseAllowed)
{
    if (navigator->Update())
        return;
    if (pauseAllowed && input->LayerPausePressed())
    {
        if (pauseAgainHandler)
        {
            Ref<UIManager> self = this;
            pauseAgainHandler->Invoke(this, System::ActionOf<bool>::FromLambda([self](bool accepted) { self->OnMenuReply(accepted); }));
        }
        return;
    }
    if (input->LayerBackPressed())
        RequestPauseMenu();
}

bool UIManager::get_IsIdle()
{
    // Busy while a dialog shows.
    if (ChoiceDialog::IsOpen())
        return false;
    return state == kClosed;
}

void UIManager::ChangeState(int32_t newState, int32_t newNextState)
{
    const bool wasVisible = get_IsVisible();
    const bool wasPaused = get_IsPaused();
    state = newState;
    nextState = newNextState;
    const bool nowVisible = get_IsVisible();
    const bool nowPaused = get_IsPaused();
    if (nowVisible != wasVisible)
    {
        if (visibilityChanged)
            visibilityChanged->Invoke(nowVisible);
        if (visibilityImage && visibilitySprites)
            visibilityImage->SetSprite((*visibilitySprites)[nowVisible ? 1 : 0]);
        UpdateCanvasEnabled();
        if (!nowVisible)
            MenuNavigator::HideIfPresent();
    }
    if (nowPaused != wasPaused)
    {
        if (nowPaused)
            PushPause();
        else
            PopPause();
    }
}

void UIManager::UpdateCanvasEnabled()
{
    if (canvas && GameConfig::get_HideIdleCanvas())
        canvas->set_enabled(get_IsVisible());
}

void UIManager::RequestPauseMenu()
{
    Ref<ScreenTransition> transition = ScreenTransition::get_Instance();
    if (RederEngine::Object::OperatorBool(transition) && transition->get_IsBusy())
        return;
    if (!TryAllow(kPauseMenu))
        return;
    if (sidePanel && sidePanel->state != AnimatedPanel::kHidden)
        return;
    Back();
}

bool UIManager::TryAllow(int32_t screen)
{
    if ((allowedScreens & screen) == 0)
        return false;
    allowedScreens = kAllScreens;
    if (hintPointer)
        hintPointer->HideFor();
    return true;
}

void UIManager::Back()
{
    switch (state)
    {
    case kClosed:
    {
        SetState(kPauseMenu);
        AfterStateChange(true);
        if (fadeGroup)
            fadeGroup->MoveAllTo(1);
        if (animator)
            animator->SetBool(Str(kOpenFlag), true);
        Post(soundPauseOpen);
        SetPauseMenuObjectsActive(true);
        navigator->Select(defaultSelection);
        if (Ref<LevelRuntime> level = RunningLevel(); RederEngine::Object::OperatorBool(level))
            level->RefreshObjectives();
        if (pauseLayout)
            pauseLayout->Refresh(this);
        break;
    }
    case kPauseMenu:
        SetNextState(kClosed);
        if (fadeGroup)
            fadeGroup->MoveAllTo(0);
        if (animator)
            animator->SetBool(Str(kOpenFlag), false);
        Post(soundPauseClose);
        break;
    case kItemSelect:
        itemSelect->SetOpen(false);
        SetNextState(kClosed);
        break;
    case kUnlockPanel:
        CloseUnlockPanel();
        break;
    default:
        break;
    }
}

void UIManager::OpenScreen(int32_t screen, Ref<System::Action> opener)
{
    if (!TryAllow(screen))
        return;
    const int32_t current = state;
    if (current == kClosed)
    {
        SetState(screen);
        if (opener)
            opener->Invoke();
        AfterStateChange(true);
        return;
    }
    Back();
    SetNextState(current == screen ? kClosed : screen);
}

void UIManager::OpenItemSelect()
{
    Ref<ItemSelectScreen> screen = itemSelect;
    OpenScreen(kItemSelect, System::Action::FromLambda([screen] { screen->SetOpen(true); }));
}

void UIManager::OpenExtraPanel()
{
    OpenScreen(kExtraPanel, System::Action::FromLambda([] {}));
}

void UIManager::ShowUnlockPanel(Ref<System::Object> data, float x, float y, float z)
{
    unlockPanel->Open(As<MarketCatalogue>(data), {x, y, z});
    Ref<MarketScreen> panel = unlockPanel;
    OpenScreen(kUnlockPanel, System::Action::FromLambda([panel] { panel->ShowAnimated(); }));
}

void UIManager::CloseUnlockPanel()
{
    unlockPanel->Close();
    SetNextState(kClosed);
}

void UIManager::OnScreenClosed()
{
    // A closed menu's buttons must leave navigation too, or a later screen's submit presses them.
    if (state == kPauseMenu)
        SetPauseMenuObjectsActive(false);
    SetState(kClosed);
    AfterStateChange(false);
}

void UIManager::EndExtraPanel()
{
    if (state != kExtraPanel)
        return;
    // Back to no screen first, as every other close does: from the panel's state the queued
    // screen could not open and would be left waiting with nothing showing.
    SetState(kClosed);
    AfterStateChange(false);
}

void UIManager::AfterStateChange(bool opened)
{
    if ((state == kClosed) != opened && platformEvent)
        platformEvent->Raise(opened);
    if (opened)
        return;
    switch (nextState)
    {
    case kPauseMenu:
        Back();
        SetNextState(kClosed);
        break;
    case kExtraPanel:
        OpenExtraPanel();
        SetNextState(kClosed);
        break;
    case kItemSelect:
        OpenItemSelect();
        SetNextState(kClosed);
        break;
    case kUnlockPanel:
    {
        Ref<MarketScreen> panel = unlockPanel;
        OpenScreen(kUnlockPanel, System::Action::FromLambda([panel] { panel->ShowAnimated(); }));
        break;
    }
    default:
        break;
    }
}

void UIManager::PushPause()
{
    if (pauseDepth == 0)
        Post(soundPauseBegin);
    ++pauseDepth;
}

void UIManager::PopPause()
{
    --pauseDepth;
    if (pauseDepth == 0)
        Post(soundPauseEnd);
}

void UIManager::SetShown(bool shown)
{
    if (get_gameObject()->get_activeSelf() == shown)
        return;
    timers->CompleteAll();
    SetNextState(kClosed);
    itemSelect->SetOpen(false);
    SetPauseMenuObjectsActive(false);
    get_gameObject()->SetActive(shown);

    if (overlayA)
        overlayA->Attach(this);
    if (overlayB)
        overlayB->Attach(this);
    unlockPanel->Init(this);
    if (hintPointer)
        hintPointer->Attach(this);
    if (sidePanel)
    {
        sidePanel->SetActive(false);
        sidePanel->state = AnimatedPanel::kHidden;
    }
    if (toast)
        toast->Hide();

    Ref<LevelRuntime> level = RunningLevel();
    if (shown)
    {
        hero = level ? level->get_Hero() : nullptr;
        if (hero && healthDisplay)
        {
            healthDisplay->SetSlotCount(hero->get_MaxHealth());
            SetHealthDisplay(true, static_cast<float>(hero->get_CurrentHealth()));
            Ref<UIManager> self = this;
            healthHandler = HealthChangedHandler::FromLambda([self](Ref<HealthMeter> health, float previous) { self->OnHealthChanged(health, previous); });
            hero->get_Health()->add_Changed(healthHandler);
        }
        if (animator)
        {
            animator->SetBool(Str(kOpenFlag), false);
            animator->SetTrigger(Str(kResetTrigger));
        }
        if (level)
        {
            Ref<UIManager> self = this;
            collectedHandler = System::ActionOf<int32_t>::FromLambda([self](int32_t amount) { self->OnCollected(amount); });
            level->collectedAdded = System::CombineDelegates(level->collectedAdded, collectedHandler);
        }
        const bool noMenu = LevelHasNoMenu();
        if (counterPanel)
            counterPanel->get_gameObject()->SetActive(RederEngine::Object::OperatorBool(level) && level->get_CountsCollectibles() && !noMenu);
        if (healthDisplay)
            healthDisplay->get_gameObject()->SetActive(!noMenu);
        Ref<LevelRunState> run = level ? level->get_RunState() : nullptr;
        counterBase = run ? run->GetRoot()->GetTotal() - run->ownCount : 0;
        UpdateCounter();
        shownSecond = -1;
        UpdateTimer();
        UpdateButtons();
        navigator->Init(defaultSelection, input, -1);
        SetState(kClosed);
        UpdateCanvasEnabled();
        return;
    }
    SettingsMenu::Show(false);
    if (meter)
        meter->Setup(false, 0, 0);
    if (hero && healthHandler)
        hero->get_Health()->remove_Changed(healthHandler);
    hero = nullptr;
    navigator->Release();
    SetState(kClosed);
    UpdateCanvasEnabled();
}

void UIManager::UpdateCounter()
{
    Ref<LevelRuntime> level = RunningLevel();
    Ref<LevelRunState> run = level ? level->get_RunState() : nullptr;
    const int32_t n = counterBase + (run ? run->ownCount : 0);
    shownCount = n;
    if (n > 0)
        RestartBehaviour(counterPulse);
    if (counterText)
        counterText->Invoke(System::String::Format(Str("{0}"), Box<int32_t>(n)));
}

void UIManager::UpdateTimer()
{
    Ref<LevelRuntime> level = RunningLevel();
    if (!timerText || !RederEngine::Object::OperatorBool(level))
        return;
    const float seconds = level->get_ElapsedTime();
    const int64_t whole = std::isfinite(seconds) ? static_cast<int64_t>(std::floor(std::max(seconds, 0.0f))) : 0;
    if (whole == shownSecond)
        return;
    shownSecond = whole;
    timerText->Invoke(Hud::FormatTime(static_cast<float>(whole)));
}

void UIManager::SetHealthDisplay(bool instant, float value)
{
    if (LevelHasNoMenu() || !healthDisplay)
        return;
    healthDisplay->SetCount(RederEngine::Mathf::RoundHalfEvenToInteger(value), instant);
}

void UIManager::OnHealthChanged(Ref<HealthMeter> health, float)
{
    SetHealthDisplay(false, health->get_value());
}

void UIManager::UpdateButtons()
{
    const bool noMenu = LevelHasNoMenu();
    const bool choice = ItemSelectScreen::HasChoices() && !noMenu;
    if (itemSelectButton)
        itemSelectButton->get_gameObject()->SetActive(choice);
    if (defaultSelection)
        defaultSelection->get_gameObject()->SetActive(!noMenu);
    if (shiftedRect)
        shiftedRect->set_anchoredPosition(choice ? shiftOffset : Vector2{0.0f, 0.0f});
}

void UIManager::RevealItemSelectButton()
{
    if (!itemSelectButton || itemSelectButton->get_gameObject()->get_activeSelf() || !ItemSelectScreen::HasChoices())
        return;
    itemSelectButton->get_gameObject()->SetActive(true);
    if (Ref<RederEngine::UI::Graphic> graphic = itemSelectButton->get_transitionGraphic())
        graphic->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    Ref<RederEngine::RectTransform> rect = shiftedRect;
    const Vector2 offset = shiftOffset;
    timers->Add(kRevealSeconds, System::ActionOf<float>::FromLambda([rect, offset](float f) {
        const float e = TimedAction::Ease(kSmoothStep, f);
        rect->set_anchoredPosition({offset.x * e, offset.y * e});
    }), nullptr);
    Ref<RederEngine::Animator> buttonAnimator = itemSelectButton->GetComponent<RederEngine::Animator>();
    if (buttonAnimator)
        buttonAnimator->SetTrigger(Str(kRevealTrigger));
    if (hintPointer)
        hintPointer->ShowFor(kItemSelect);
}

void UIManager::SetLevelAddress(Ref<LevelAddress> address, bool show)
{
    levelAddress = address;
    if (address && address->subMap < 0 && show && objectivesPanel)
    {
        Ref<GameDirector> director = GameDirector::get_Instance();
        objectivesPanel->Open(director ? director->valueStore : nullptr);
    }
}

void UIManager::ShowFirstMapToast()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<LevelAddress> address = director ? director->get_CurrentAddress() : nullptr;
    if (address && address->level == 0 && address->map == 0 && toast)
        toast->Show(this);
}

void UIManager::SetSidePanel(bool shown)
{
    if (!shown)
        sidePanel->Hide(this);
    else if (sidePanel->state != AnimatedPanel::kShown)
        sidePanel->Show();
}

void UIManager::PulseEffect()
{
    RestartBehaviour(pulseEffect);
}

void UIManager::OpenModalOverlay()
{
    SettingsMenu::Show(true);
}

void UIManager::OnLeavePressed()
{
    if (IsAtCheckpoint())
    {
        Post(soundLeaveAtCheckpoint);
        if (leaveAtCheckpointRequested)
            leaveAtCheckpointRequested->Invoke(this);
        return;
    }
    Post(soundLeave);
    if (leaveRequested)
        leaveRequested->Invoke(this);
}

void UIManager::OnRetryPressed()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (Ref<LevelFlow> flow = director ? director->get_LevelFlow() : nullptr; flow && flow->CanReturnToCheckpoint())
    {
        flow->Retry(false);
        return;
    }
    if (Ref<System::Action> restart = StaticsOf<UIManager>().restartHandler)
        restart->Invoke();
}

Ref<TimerEntry> UIManager::PlayAnimation(Ref<RederEngine::Animation> animation, Ref<System::String> clip, Ref<System::ActionOf<float>> progress,
                                          Ref<System::Action> completion)
{
    animation->Play(clip, RederEngine::PlayMode::StopSameLayer);
    Ref<RederEngine::AnimationState> clipState = animation->get_Item(clip);
    clipState->set_speed(0.0f);
    const float length = clipState->get_length();
    return timers->Add(length, System::ActionOf<float>::FromLambda([clipState, length, progress](float f) {
        clipState->set_time(length * f);
        if (progress)
            progress->Invoke(f);
    }), completion);
}

Ref<System::String> UIManager::EchoNative(Ref<System::String> text)
{
    return NativeFileHelper::Echo(text);
}

void UIManager::OnSelectionChanged(Ref<RederEngine::GameObject> selected)
{
    const bool marked = selected && selected->get_name()->StartsWith(Str(kMarkedPrefix));
    Post(marked ? soundSelectMarked : soundSelect);
}

void UIManager::OnCategory0Selected(int32_t index)
{
    Ref<LevelRuntime> level = RunningLevel();
    Ref<Hero> levelHero = RederEngine::Object::OperatorBool(level) ? level->get_Hero() : nullptr;
    if (RederEngine::Object::OperatorBool(levelHero))
        levelHero->EquipThrowGear(index);
}

void UIManager::OnCategory1Selected(int32_t value)
{
    Ref<LevelRuntime> level = RunningLevel();
    Ref<Hero> levelHero = RederEngine::Object::OperatorBool(level) ? level->get_Hero() : nullptr;
    if (RederEngine::Object::OperatorBool(levelHero))
        levelHero->EquipPoundGear(value - itemSelect->category1Offset);
}

void UIManager::OnMenuReply(bool accepted)
{
    if (accepted)
        Post(soundConfirm);
}

void UIManager::SetPauseMenuObjectsActive(bool active)
{
    for (int32_t i = 0; pauseMenuObjects && i < pauseMenuObjects->get_Length(); ++i)
        (*pauseMenuObjects)[i]->get_gameObject()->SetActive(active);
}

void UIManager::RefreshObjectiveRows(bool& hideRows)
{
    hideRows = false;
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<LevelAddress> address = director ? director->get_CurrentAddress() : nullptr;
    Ref<MapRecord> map;
    if (address)
    {
        Ref<LevelDatabase> database = StaticsOf<LevelDatabase>().instance;
        map = database ? database->GetMap(address->level, address->map) : nullptr;
        if (map && (map->flags & MapRecord::kNoRecordsBits) != 0)
        {
            hideRows = true;
            return;
        }
    }
    Ref<LevelRuntime> level = RunningLevel();
    for (int32_t i = 0; objectiveRows && i < objectiveRows->get_Length(); ++i)
        (*objectiveRows)[i]->Refresh(level, address, map);
}

void UIManager::Post(uint32_t sound)
{
    AkSoundEngine::PostEvent(sound, get_gameObject());
}

REDER_CLASS_BEGIN(UIManagerHandler, "", "UIManagerHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(PauseAgainHandler, "", "PauseAgainHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(UIManager, "", "UIManager")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_STATIC_FIELD(restartHandler);
    REDER_NESTED(AnimatedPanel);
    REDER_NESTED(Toast);
    REDER_NESTED(PauseMenuLayout);
    REDER_NESTED(PlatformEvent);
    REDER_NESTED(ScaledItem);
    REDER_NESTED(ScaledItems);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(leaveRequested);
    REDER_FIELD(leaveAtCheckpointRequested);
    REDER_FIELD(pauseAgainHandler);
    REDER_FIELD(visibilityChanged);
    REDER_FIELD(canvas);
    REDER_FIELD_ACCESS(hero, kFieldPrivate);
    REDER_FIELD(counterPanel);
    REDER_FIELD(meter);
    REDER_FIELD(pulseEffect);
    REDER_FIELD(itemSelectButton);
    REDER_FIELD(defaultSelection);
    REDER_FIELD(counterText);
    REDER_FIELD(timerText);
    REDER_FIELD(counterPulse);
    REDER_FIELD(navigator);
    REDER_FIELD(objectivesPanel);
    REDER_FIELD(fadeGroup);
    REDER_FIELD(healthDisplay);
    REDER_FIELD(shiftedRect);
    REDER_FIELD(shiftOffset);
    REDER_FIELD(overlayA);
    REDER_FIELD(overlayB);
    REDER_FIELD_ACCESS(allowedScreens, kFieldPrivate);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD(hintPointer);
    REDER_FIELD(visibilitySprites);
    REDER_FIELD(visibilityImage);
    REDER_FIELD(sidePanel);
    REDER_FIELD(toast);
    REDER_FIELD(notice);
    REDER_FIELD(noticeText);
    REDER_FIELD(objectiveRows);
    REDER_FIELD(pauseLayout);
    REDER_FIELD(scaledItems);
    REDER_FIELD(safeAreaRects);
    REDER_FIELD(scaleMultiplier);
    REDER_FIELD(fallbackDpi);
    REDER_FIELD(scaleOffset);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(nextState, kFieldPrivate);
    REDER_FIELD_ACCESS(input, kFieldPrivate);
    REDER_FIELD(pauseMenuObjects);
    REDER_FIELD_ACCESS(counterBase, kFieldPrivate);
    REDER_FIELD_ACCESS(itemSelect, kFieldPrivate);
    REDER_FIELD_ACCESS(unlockPanel, kFieldPrivate);
    REDER_FIELD_ACCESS(animator, kFieldPrivate);
    REDER_FIELD(soundPauseOpen);
    REDER_FIELD(soundPauseClose);
    REDER_FIELD(soundLeaveAtCheckpoint);
    REDER_FIELD(soundLeave);
    REDER_FIELD(soundConfirm);
    REDER_FIELD(soundSelect);
    REDER_FIELD(soundSelectMarked);
    REDER_FIELD(soundPauseBegin);
    REDER_FIELD(soundPauseEnd);
    REDER_FIELD_ACCESS(pauseDepth, kFieldPrivate);
    REDER_FIELD_ACCESS(levelAddress, kFieldPrivate);
    REDER_FIELD(platformEvent);
    REDER_FIELD_ACCESS(shownCount, kFieldPrivate);
    REDER_FIELD_ACCESS(healthHandler, kFieldPrivate);
    REDER_FIELD_ACCESS(collectedHandler, kFieldPrivate);
    REDER_METHOD(LevelTitle);
    REDER_METHOD(ShowLevelTitle);
    REDER_METHOD(ShowCheckpointNotice);
    REDER_METHOD(ShowItemNotice);
    REDER_METHOD(ShowSharedNotice);
    REDER_METHOD(ShowNotice);
    REDER_METHOD(NoticeText);
    REDER_METHOD(Create);
    REDER_METHOD(Awake);
    REDER_METHOD(Start);
    REDER_METHOD(Init);
    REDER_METHOD(ApplyLayout);
    REDER_METHOD(ApplyDpiScale);
    REDER_METHOD(ApplySafeArea);
    REDER_METHOD(SetShown);
    REDER_METHOD(IsBlocking);
    REDER_METHOD(get_DefaultSelection);
    REDER_METHOD(get_IsShown);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(OnApplicationFocus);
    REDER_METHOD(Update);
    REDER_METHOD(get_State);
    REDER_METHOD(get_NextState);
    REDER_METHOD(SetState);
    REDER_METHOD(SetNextState);
    REDER_METHOD(get_IsVisible);
    REDER_METHOD(get_IsOpen);
    REDER_METHOD(get_IsPaused);
    REDER_METHOD(get_IsIdle);
    REDER_METHOD(RequestPauseMenu);
    REDER_METHOD(Back);
    REDER_METHOD(OpenScreen);
    REDER_METHOD(OpenItemSelect);
    REDER_METHOD(OpenExtraPanel);
    REDER_METHOD(ShowUnlockPanel);
    REDER_METHOD(CloseUnlockPanel);
    REDER_METHOD(OnScreenClosed);
    REDER_METHOD(EndExtraPanel);
    REDER_METHOD(get_AllowedScreens);
    REDER_METHOD(set_AllowedScreens);
    REDER_METHOD(TryAllow);
    REDER_METHOD(PushPause);
    REDER_METHOD(PopPause);
    REDER_METHOD(UpdateCounter);
    REDER_METHOD(UpdateTimer);
    REDER_METHOD(get_ShownCount);
    REDER_METHOD(OnCollected);
    REDER_METHOD(SetHealthDisplay);
    REDER_METHOD(OnHealthChanged);
    REDER_METHOD(UpdateButtons);
    REDER_METHOD(RevealItemSelectButton);
    REDER_METHOD(SetLevelAddress);
    REDER_METHOD(get_LevelAddress);
    REDER_METHOD(ShowFirstMapToast);
    REDER_METHOD(SetSidePanel);
    REDER_METHOD(PulseEffect);
    REDER_METHOD(OpenModalOverlay);
    REDER_METHOD(OnLeavePressed);
    REDER_METHOD(OnRetryPressed);
    REDER_METHOD(PlayAnimation);
    REDER_METHOD(get_Timers);
    REDER_METHOD(EchoNative);
    REDER_METHOD(OnSelectionChanged);
    REDER_METHOD(OnCategory0Selected);
    REDER_METHOD(OnCategory1Selected);
    REDER_METHOD(OnMenuReply);
REDER_CLASS_END()
