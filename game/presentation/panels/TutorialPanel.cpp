#include "game/presentation/panels/TutorialPanel.h"

#include "game/presentation/controls/HoldButton.h"
#include "game/presentation/panels/TutorialStep.h"

#include "api/animation/Animation.h"
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/context/AssetRegistry.h"
#include "game/services/audio/SoundKit.h"
#include "game/session/context/GameContext.h"
#include "game/services/plugins/NativeFileHelper.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/interfaces/GameInput.h"
#include "game/world/level/ModeComponent.h"
#include "game/framework/stores/OptionStore.h"
#include "packages/ui-toolkit/core/Button.h"
#include "game/framework/stores/PlatformOptions.h"
#include "game/presentation/screens/LocalizedText.h"

namespace
{
constexpr int32_t kHoldStep = static_cast<int32_t>(TutorialStepId::HoldBoth);
constexpr float kHoldSeconds = 0.5f;
constexpr int32_t kNoTutorialsLayout = 1;
constexpr const char* kStepNames[] = {"Move", "Jump", "Attack", "Aim", "Rope", "HoldBoth", "Pause"};
constexpr int32_t kStepCount = static_cast<int32_t>(sizeof(kStepNames) / sizeof(kStepNames[0]));

bool PanelAlive(const Ref<RederEngine::Object>& object)
{
    return RederEngine::Object::OperatorBool(object);
}

Ref<ModeComponent> PanelModeComponent()
{
    return GameDirector::get_Instance()->get_ModeComponent();
}
} // namespace

void HighlightItem::ctor(Ref<RederEngine::Component> item, float itemWeight)
{
    ctor();
    target = item;
    weight = itemWeight;
}

void HighlightItem::SetValue(float value)
{
    RederEngine::Debug::Log(Str("Tutorial highlight value"));
    onValue->Invoke(value);
}

void HighlightItem::SetActive(bool active)
{
    Ref<RederEngine::GameObject> owner = target->get_gameObject();
    if (owner->get_activeSelf() != active)
        owner->SetActive(active);
}

void TutorialPanel::ctor()
{
    states = New<System::Collections::Generic::List<HighlightState>>();
    pauseSortingOrder = 2;
    current = -1;
    requested = -1;
}

Ref<TutorialPanel> TutorialPanel::get_Instance()
{
    Ref<TutorialPanel>& instance = StaticsOf<TutorialPanel>().instance;
    if (PanelAlive(instance))
        return instance;
    Ref<RederEngine::GameObject> made = As<RederEngine::GameObject>(AssetRegistry::Spawn(kPanelSlot));
    instance = PanelAlive(made) ? made->GetComponent<TutorialPanel>() : nullptr;
    if (PanelAlive(instance))
        made->SetActive(false);
    return instance;
}

bool TutorialPanel::IsIdle()
{
    Ref<TutorialPanel> panel = StaticsOf<TutorialPanel>().instance;
    if (!PanelAlive(panel) || !panel->get_gameObject()->get_activeSelf() || panel->current < 0)
        return true;
    return !(*panel->steps)[panel->current]->blocking;
}

void TutorialPanel::Dismiss(Ref<System::Object> asker)
{
    Ref<TutorialPanel> panel = StaticsOf<TutorialPanel>().instance;
    if (PanelAlive(panel) && (panel->owner.Get() == asker.Get() || panel->owner.Get() == nullptr))
        GameUtils::Destroy(panel->get_gameObject());
}

void TutorialPanel::Awake()
{
    state = kHidden;
    input = New<GameInput>();
    timers = New<TimerService>();
    Ref<RederEngine::Canvas> canvas = GetComponent<RederEngine::Canvas>();
    if (PanelAlive(canvas))
        canvas->set_worldCamera(RederEngine::Camera::get_main());
}

void TutorialPanel::OnDestroy()
{
    // A panel taken down while it holds the game clock would leave the game stopped.
    if (holdsClock)
        RequestClock(TimeScaleControl::kNeutralScale);
    Ref<TutorialPanel>& instance = StaticsOf<TutorialPanel>().instance;
    if (instance.Get() == this)
        instance = nullptr;
}

void TutorialPanel::Update()
{
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
    if (state != kShown)
        return;
    const int32_t mode = GameInput::get_Mode();
    Ref<TutorialStep> step = (*steps)[current];
    if (mode == GameInput::kModeController && !step->shownForController)
    {
        if ((*steps)[requested]->controllerVariant < 0)
        {
            Hide();
            CallDone();
            return;
        }
        if (PanelAlive(animation))
            animation->Stop();
        Show(owner, requested, onDone, onContinue);
        return;
    }
    if (OptionStore::GetPlatformOptions(OptionStore::get_Current())->value == kNoTutorialsLayout)
    {
        Hide();
        CallDone();
        return;
    }
    if (pausing && mode != GameInput::kModeTouch && mode != GameInput::kModeMouse && TryRelease())
        pausing = false;
    if (requested == kHoldStep && onDone.Get() != nullptr)
        RunHoldPhases();
    if (!step->shownForController || busy)
        return;
    if (mode != GameInput::kModeController)
    {
        if (fadeState == kFadedIn)
        {
            FadeOut(nullptr);
            RederEngine::Debug::Log(Str("Tutorial: controller step faded for another input"));
        }
        return;
    }
    if (fadeState == kFadedOut)
    {
        PlayClip(0.0f);
        Ref<TutorialPanel> self = this;
        FadeIn(System::Action::FromLambda([self] { self->PlayClip(1.0f); }));
    }
}

void TutorialPanel::RunHoldPhases()
{
    if (phase == 0)
    {
        if (AnyHoldButtonReleased())
            shownAt = RederEngine::Time::get_time();
        if (RederEngine::Time::get_time() - shownAt > kHoldSeconds || input->AnyButtonPressed())
            phase = 1;
    }
    else if (phase == 1)
    {
        Ref<TutorialPanel> self = this;
        FadePanelItemsOut(System::Action::FromLambda([self] { self->phase += 1; }));
        if (PanelAlive(animation))
            animation->Stop();
        phase = 2;
    }
    else if (phase >= 3)
    {
        for (int32_t i = 0; holdButtons && i < holdButtons->get_Length(); ++i)
            if ((*holdButtons)[i]->IsHeld())
                return;
        FinishHold();
    }
}

void TutorialPanel::FinishHold()
{
    state = kHidden;
    owner = nullptr;
    timers->CompleteAll();
    AkSoundEngine::PostEvent(hideSound, get_gameObject());
    get_gameObject()->SetActive(false);
    CallDone();
}

bool TutorialPanel::AnyHoldButtonReleased()
{
    for (int32_t i = 0; holdButtons && i < holdButtons->get_Length(); ++i)
        if (!(*holdButtons)[i]->IsHeld())
            return true;
    return false;
}

void TutorialPanel::CallDone()
{
    Ref<System::Action> done = onDone;
    onDone = nullptr;
    if (done.Get() != nullptr)
        done->Invoke();
}

void TutorialPanel::Show(Ref<System::Object> asker, int32_t index, Ref<System::Action> done, Ref<System::Action> proceed)
{
    RederEngine::Debug::Log(Str("Tutorial: show"));
    // A step shown again over a pausing one (a pad picked up) finds the controls already
    // switched off by it: their state from before stays the one to restore.
    const bool modeHeld = pausing && state != kHidden;
    phase = 0;
    owner = asker;
    onDone = done;
    onContinue = proceed;
    current = requested = index;
    const int32_t mode = GameInput::get_Mode();
    RederEngine::Debug::Log(System::String::Format(Str("Tutorial: input mode {0}"), Box(mode)));
    bool controllerForm = false;
    if (mode == GameInput::kModeController)
    {
        current = (*steps)[current]->controllerVariant;
        controllerForm = true;
    }
    if (GameContext::IsDeviceGeneration() && current == requested && (*steps)[current]->notchVariant >= 0)
        current = (*steps)[current]->notchVariant;
    if (current < 0)
    {
        CallDone();
        return;
    }
    Ref<TutorialStep> step = (*steps)[current];
    step->shownForController = controllerForm;
    FitSafeArea(step->useNotchOffset);
    AkSoundEngine::PostEvent(showSound, get_gameObject());
    pausing = step->pausesGame;
    if (onContinue.Get() != nullptr && !pausing)
        onContinue->Invoke();
    Ref<System::String> found;
    if (PanelAlive(text) && step->textKey && Localisation::get_Instance()->TryLookup(step->textKey, found))
        text->SetKey(step->textKey);
    timers->CompleteAll();
    get_gameObject()->SetActive(true);
    states->Clear();
    for (int32_t i = 0; step->highlights && i < step->highlights->get_Length(); ++i)
        states->Add(HighlightState{(*step->highlights)[i], 0.0f, 0.0f});
    for (int32_t i = 0; items && i < items->get_Length(); ++i)
        (*items)[i]->SetActive(false);
    for (int32_t i = 0; i < states->get_Count(); ++i)
        (*items)[(*states)[i].index]->SetActive(true);
    if (PanelAlive(bubble))
    {
        bubble->set_anchoredPosition(step->anchoredPosition);
        bubble->set_anchorMax(step->anchor);
        bubble->set_anchorMin(step->anchor);
    }
    shownAt = RederEngine::Time::get_unscaledTime();
    Ref<ModeComponent> modeComponent = PanelModeComponent();
    if (!modeHeld)
        savedModeEnabled = modeComponent->get_enabled();
    if (pausing)
    {
        SetSortingOrder(pauseSortingOrder);
        modeComponent->set_enabled(false);
    }
    else
        SetSortingOrder(step->sortingOrder);
    for (int32_t i = 0; items && i < items->get_Length(); ++i)
        (*items)[i]->SetValue((*items)[i]->weight * 0.0f);
    PlayClip(0.0f);
    state = kFadingIn;
    Ref<TutorialPanel> self = this;
    FadeIn(System::Action::FromLambda([self] {
        self->state = kShown;
        self->PlayClip(1.0f);
        if (self->pausing)
            self->SetPanelButtons(true);
    }));
}

bool TutorialPanel::TryRelease()
{
    if (RederEngine::Time::get_unscaledTime() - shownAt < kReleaseDelay)
        return false;
    RequestClock(TimeScaleControl::kNeutralScale);
    CaptureStarts();
    Ref<TutorialPanel> self = this;
    timers->Add(kFadeSeconds, System::ActionOf<float>::FromLambda([self](float x) { self->Fade(x, 0.0f); }), nullptr);
    SetPanelButtons(false);
    PanelModeComponent()->set_enabled(savedModeEnabled);
    SetSortingOrder((*steps)[current]->sortingOrder);
    PlayClip(1.0f);
    if (onContinue.Get() != nullptr)
        onContinue->Invoke();
    return true;
}

void TutorialPanel::Hide()
{
    RederEngine::Debug::Log(Str("Tutorial: hide"));
    state = kHiding;
    owner = nullptr;
    timers->CompleteAll();
    AkSoundEngine::PostEvent(hideSound, get_gameObject());
    Ref<TutorialPanel> self = this;
    FadeOut(System::Action::FromLambda([self] {
        self->get_gameObject()->SetActive(false);
        self->state = kHidden;
    }));
}

void TutorialPanel::CaptureStarts()
{
    for (int32_t i = 0; i < states->get_Count(); ++i)
    {
        HighlightState s = (*states)[i];
        s.start = s.current;
        (*states)[i] = s;
    }
}

void TutorialPanel::FadeIn(Ref<System::Action> then)
{
    busy = true;
    fadeState = kFadeInRunning;
    CaptureStarts();
    Ref<TutorialPanel> self = this;
    timers->Add(kFadeSeconds, System::ActionOf<float>::FromLambda([self](float x) {
                    self->Fade(x, 1.0f);
                    if (!self->pausing)
                        return;
                    // The game clock runs down to a stop while a pausing step fades in.
                    self->RequestClock(1.0f - x);
                    self->FadePanelItems(x);
                }),
                System::Action::FromLambda([self, then] {
                    if (then.Get() != nullptr)
                        then->Invoke();
                    self->busy = false;
                    self->fadeState = kFadedIn;
                }));
}

void TutorialPanel::FadeOut(Ref<System::Action> then)
{
    fadeState = kFadeOutRunning;
    busy = true;
    if (PanelAlive(animation))
        animation->Stop();
    CaptureStarts();
    Ref<TutorialPanel> self = this;
    timers->Add(kFadeSeconds, System::ActionOf<float>::FromLambda([self](float x) { self->Fade(x, 0.0f); }), System::Action::FromLambda([self, then] {
                    self->busy = false;
                    self->fadeState = kFadedOut;
                    if (then.Get() != nullptr)
                        then->Invoke();
                }));
}

void TutorialPanel::FadePanelItemsOut(Ref<System::Action> then)
{
    if (PanelAlive(animation))
        animation->Stop();
    CaptureStarts();
    Ref<TutorialPanel> self = this;
    timers->Add(kFadeSeconds, System::ActionOf<float>::FromLambda([self](float x) { self->FadePanelItems(1.0f - x); }), then);
}

void TutorialPanel::Fade(float t, float target)
{
    for (int32_t i = 0; i < states->get_Count(); ++i)
    {
        HighlightState s = (*states)[i];
        s.current = s.start + (target - s.start) * t;
        (*states)[i] = s;
        Ref<HighlightItem> item = (*items)[s.index];
        item->SetValue(s.current * item->weight);
        item->SetActive(true);
    }
}

void TutorialPanel::FadePanelItems(float t)
{
    for (int32_t i = 0; panelItems && i < panelItems->get_Length(); ++i)
    {
        Ref<HighlightItem> item = (*items)[(*panelItems)[i]];
        item->SetValue(item->weight * t);
        item->SetActive(true);
    }
}

void TutorialPanel::SetPanelButtons(bool on)
{
    for (int32_t i = 0; panelItems && i < panelItems->get_Length(); ++i)
    {
        Ref<RederEngine::UI::Button> button = (*items)[(*panelItems)[i]]->target->GetComponent<RederEngine::UI::Button>();
        if (PanelAlive(button))
            button->set_enabled(on);
    }
}

void TutorialPanel::FitSafeArea(bool useOffset)
{
    // Delivered as (left, -top, -right, bottom).
    const RederEngine::Vector4 f = NativeFileHelper::SafeAreaFractions();
    const float l = f.x, t = -f.y, r = -f.z, b = f.w;
    const float extra = useOffset && GameContext::IsDeviceGeneration() ? notchOffset : 0.0f;
    for (int32_t i = 0; safeAreaTargets && i < safeAreaTargets->get_Length(); ++i)
    {
        Ref<RederEngine::RectTransform> target = (*safeAreaTargets)[i];
        const RederEngine::Rect parent = Cast<RederEngine::RectTransform>(target->get_parent())->get_rect();
        target->set_offsetMin({l * parent.m_Width, b * parent.m_Height + extra});
        target->set_offsetMax({-r * parent.m_Width, -t * parent.m_Height});
    }
}

void TutorialPanel::PlayClip(float speed)
{
    if (!PanelAlive(animation) || current < 0)
        return;
    Ref<System::String> clip = (*steps)[current]->clipName;
    if (!clip)
        return;
    Ref<RederEngine::AnimationState> clipState = animation->get_Item(clip);
    if (clipState)
        clipState->set_speed(speed);
    animation->Play(clip);
}

void TutorialPanel::SetSortingOrder(int32_t order)
{
    Ref<RederEngine::Canvas> canvas = GetComponent<RederEngine::Canvas>();
    if (PanelAlive(canvas))
        canvas->set_sortingOrder(order);
}

void TutorialPanel::RequestClock(float scale)
{
    holdsClock = scale < TimeScaleControl::kNeutralScale;
    TimeScaleControl::Request(kClockSlot, 0, scale);
}

void TutorialPanel::UpdateStepTable()
{
    Ref<System::Array<TutorialStep>> table = System::Array<TutorialStep>::New(kStepCount);
    for (int32_t i = 0; i < kStepCount; ++i)
    {
        Ref<TutorialStep> step = steps && i < steps->get_Length() ? (*steps)[i] : nullptr;
        if (step.Get() == nullptr)
            step = New<TutorialStep>();
        step->name = Str(kStepNames[i]);
        (*table)[i] = step;
    }
    steps = table;
}

REDER_CLASS_BEGIN(FloatEvent, "", "FloatEvent")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HighlightItem, "", "HighlightItem")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Component>, float));
    REDER_FIELD(weight);
    REDER_FIELD(target);
    REDER_FIELD(onValue);
    REDER_METHOD(SetValue);
    REDER_METHOD(SetActive);
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(HighlightState, "", "HighlightState")
    REDER_FIELD(index);
    REDER_FIELD(current);
    REDER_FIELD(start);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(TutorialPanel, "", "TutorialPanel")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(showSound);
    REDER_FIELD(hideSound);
    REDER_FIELD(animation);
    REDER_FIELD(items);
    REDER_FIELD(steps);
    REDER_FIELD(holdButtons);
    REDER_FIELD(panelItems);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(requested, kFieldPrivate);
    REDER_FIELD_ACCESS(states, kFieldPrivate);
    REDER_FIELD(pauseSortingOrder);
    REDER_FIELD(text);
    REDER_FIELD(bubble);
    REDER_FIELD(safeAreaTargets);
    REDER_FIELD(notchOffset);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD_ACCESS(onDone, kFieldPrivate);
    REDER_FIELD_ACCESS(shownAt, kFieldPrivate);
    REDER_FIELD_ACCESS(phase, kFieldPrivate);
    REDER_FIELD_ACCESS(owner, kFieldPrivate);
    REDER_FIELD_ACCESS(pausing, kFieldPrivate);
    REDER_FIELD_ACCESS(savedModeEnabled, kFieldPrivate);
    REDER_FIELD_ACCESS(onContinue, kFieldPrivate);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(fadeState, kFieldPrivate);
    REDER_FIELD_ACCESS(busy, kFieldPrivate);
    REDER_FIELD_ACCESS(input, kFieldPrivate);
    REDER_FIELD_ACCESS(holdsClock, kFieldPrivate);
    REDER_STATIC_FIELD(instance);
    REDER_METHOD(get_Instance);
    REDER_METHOD(IsIdle);
    REDER_METHOD(Dismiss);
    REDER_METHOD(Awake);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(Update);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(TryRelease);
    REDER_METHOD(Fade);
    REDER_METHOD(FadePanelItems);
    REDER_METHOD(UpdateStepTable);
REDER_CLASS_END()
