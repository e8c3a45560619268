// The small types inside the UI manager that its prefab configures: a panel with show and hide
// animator states, a fading message, the pause menu's layout, an event raised only on chosen
// platforms and the holder of the density-scaled transforms. Their animations run on the
// manager's unscaled timers.
#pragma once
#include "api/core/RederEvent.h"
#include "api/core/math/Vector3.h"
#include "game/presentation/hud/UIManager.h"

namespace RederEngine
{
class CanvasGroup;
}

class UIManager::AnimatedPanel final : public System::Object
{
    REDER_CLASS(AnimatedPanel, System::Object);
    static constexpr uint8_t kHidden = 0;
    static constexpr uint8_t kShown = 1;
    static constexpr uint8_t kHiding = 2;
    static constexpr float kHideSeconds = 1.0f;

    bool get_IsActive();
    void SetActive(bool active);
    void HideNow();
    bool get_IsShown() { return state != kHidden; }
    void ShowIfNotShown();
    void Show();
    // A Show within the hiding second keeps the panel.
    void Hide(Ref<UIManager> manager);
    void FinishHide();

    Ref<RederEngine::Animator> animator;
    Ref<System::String> showState;
    Ref<System::String> hideState;
    uint8_t state;
};

class UIManager::Toast final : public System::Object
{
    REDER_CLASS(Toast, System::Object);
    void ctor();
    // Fades in, holds and fades out; nothing while the message shows.
    void Show(Ref<UIManager> manager);
    void Hide();

    float fadeTime;
    float holdTime;
    Ref<RederEngine::CanvasGroup> group;
};

class UIManager::PauseMenuLayout final : public System::Object
{
    REDER_CLASS(PauseMenuLayout, System::Object);
    void RememberPosition();
    void Refresh(Ref<UIManager> manager);

    Ref<RederEngine::Component> groupObject;
    Ref<RederEngine::Transform> movable;
    RederEngine::Vector3 rememberedPosition;
    Ref<RederEngine::Behaviour> whenNotAtCheckpoint;
    Ref<RederEngine::Behaviour> whenAtCheckpoint;
};

class PlatformBoolEvent final : public RederEngine::Events::RederEvent1<bool>
{
    REDER_CLASS(PlatformBoolEvent, RederEngine::Events::RederEvent1<bool>);
};

class UIManager::PlatformEvent final : public System::Object
{
    REDER_CLASS(PlatformEvent, System::Object);
    bool IsEnabledFor(int32_t platform);
    void SetEnabledFor(int32_t platform, bool enabled);
    // Only on a platform whose bit is set.
    void Raise(bool value);

    Ref<PlatformBoolEvent> onRaise;
    int64_t platforms;
};

class UIManager::ScaledItem final : public System::Object
{
    REDER_CLASS(ScaledItem, System::Object);
    Ref<RederEngine::Transform> transform;
};

class UIManager::ScaledItems final : public System::Object
{
    REDER_CLASS(ScaledItems, System::Object);
    Ref<System::Array<ScaledItem>> items;
};
