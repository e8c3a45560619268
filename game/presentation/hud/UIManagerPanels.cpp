#include "game/presentation/hud/UIManagerPanels.h"

#include "api/animation/Animation.h"
#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/timing/TimerService.h"

namespace
{
constexpr float kToastFadeSeconds = 0.3f;
constexpr float kToastHoldSeconds = 3.0f;

// An animator without its controller yet cannot play a state; the panel keeps its own state.
void PlayPanelState(const Ref<RederEngine::Animator>& animator, const Ref<System::String>& stateName)
{
    if (animator && stateName && animator->get_isInitialized())
        animator->Play(RederEngine::Animator::StringToHash(stateName), -1, 0.0f);
}

int32_t PlatformBit(int32_t platform)
{
    return ((platform % 64) + 64) % 64;
}
} // namespace

bool UIManager::AnimatedPanel::get_IsActive()
{
    return animator->get_gameObject()->get_activeSelf();
}

void UIManager::AnimatedPanel::SetActive(bool active)
{
    animator->get_gameObject()->SetActive(active);
}

void UIManager::AnimatedPanel::HideNow()
{
    SetActive(false);
    state = kHidden;
}

void UIManager::AnimatedPanel::ShowIfNotShown()
{
    if (state != kShown)
        Show();
}

void UIManager::AnimatedPanel::Show()
{
    state = kShown;
    SetActive(true);
    PlayPanelState(animator, showState);
}

void UIManager::AnimatedPanel::Hide(Ref<UIManager> manager)
{
    state = kHiding;
    PlayPanelState(animator, hideState);
    Ref<AnimatedPanel> self = this;
    manager->get_Timers()->Add(kHideSeconds, nullptr, System::Action::FromLambda([self] { self->FinishHide(); }));
}

void UIManager::AnimatedPanel::FinishHide()
{
    if (state != kHiding)
        return;
    state = kHidden;
    SetActive(false);
}

void UIManager::Toast::ctor()
{
    fadeTime = kToastFadeSeconds;
    holdTime = kToastHoldSeconds;
}

void UIManager::Toast::Show(Ref<UIManager> manager)
{
    Ref<RederEngine::GameObject> message = group->get_gameObject();
    if (message->get_activeSelf())
        return;
    message->SetActive(true);
    group->set_alpha(0.0f);
    Ref<TimerService> timers = manager->get_Timers();
    Ref<RederEngine::CanvasGroup> fading = group;
    Ref<Toast> self = this;
    timers->Add(fadeTime, System::ActionOf<float>::FromLambda([fading](float f) { fading->set_alpha(f); }), System::Action::FromLambda([self, timers, fading, message] {
        timers->Add(self->holdTime, nullptr, System::Action::FromLambda([self, timers, fading, message] {
            timers->Add(self->fadeTime, System::ActionOf<float>::FromLambda([fading](float f) { fading->set_alpha(1.0f - f); }),
                        System::Action::FromLambda([message] { message->SetActive(false); }));
        }));
    }));
}

void UIManager::Toast::Hide()
{
    group->get_gameObject()->SetActive(false);
}

void UIManager::PauseMenuLayout::RememberPosition()
{
    rememberedPosition = movable->get_localPosition();
}

void UIManager::PauseMenuLayout::Refresh(Ref<UIManager> manager)
{
    bool hide = false;
    manager->RefreshObjectiveRows(hide);
    if (groupObject)
        groupObject->get_gameObject()->SetActive(!hide);
    if (movable)
        movable->set_localPosition(hide ? RederEngine::Vector3{0.0f, 0.0f, 0.0f} : rememberedPosition);
    const bool atCheckpoint = UIManager::IsAtCheckpoint();
    if (whenNotAtCheckpoint)
        whenNotAtCheckpoint->set_enabled(!atCheckpoint);
    if (whenAtCheckpoint)
        whenAtCheckpoint->set_enabled(atCheckpoint);
}

bool UIManager::PlatformEvent::IsEnabledFor(int32_t platform)
{
    return (platforms >> PlatformBit(platform) & 1) != 0;
}

void UIManager::PlatformEvent::SetEnabledFor(int32_t platform, bool enabled)
{
    const int64_t bit = int64_t(1) << PlatformBit(platform);
    platforms = enabled ? (platforms | bit) : (platforms & ~bit);
}

void UIManager::PlatformEvent::Raise(bool value)
{
    if (IsEnabledFor(RederEngine::Application::get_platform()) && onRaise)
        onRaise->Invoke(value);
}

REDER_CLASS_BEGIN(UIManager::AnimatedPanel, "", "AnimatedPanel")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(animator);
    REDER_FIELD(showState);
    REDER_FIELD(hideState);
    REDER_FIELD(state);
    REDER_METHOD(get_IsActive);
    REDER_METHOD(SetActive);
    REDER_METHOD(HideNow);
    REDER_METHOD(get_IsShown);
    REDER_METHOD(ShowIfNotShown);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(FinishHide);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UIManager::Toast, "", "Toast")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(fadeTime);
    REDER_FIELD(holdTime);
    REDER_FIELD(group);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UIManager::PauseMenuLayout, "", "PauseMenuLayout")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(groupObject);
    REDER_FIELD(movable);
    REDER_FIELD(rememberedPosition);
    REDER_FIELD(whenNotAtCheckpoint);
    REDER_FIELD(whenAtCheckpoint);
    REDER_METHOD(RememberPosition);
    REDER_METHOD(Refresh);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlatformBoolEvent, "", "PlatformBoolEvent")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UIManager::PlatformEvent, "", "PlatformEvent")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(onRaise);
    REDER_FIELD(platforms);
    REDER_METHOD(IsEnabledFor);
    REDER_METHOD(SetEnabledFor);
    REDER_METHOD(Raise);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UIManager::ScaledItem, "", "ScaledItem")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(transform);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UIManager::ScaledItems, "", "ScaledItems")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(items);
REDER_CLASS_END()
