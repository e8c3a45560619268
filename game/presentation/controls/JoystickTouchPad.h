// The on-screen pad of the touch control scheme: a gesture panel that drives its joystick and
// three indicator groups, sits inside the screen's safe area and hides the joystick's arrows while
// the game is paused or the pad is off.
#pragma once
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "game/presentation/controls/ControlPanel.h"

class GraphicAlphaGroup;
class TimeScaleWatcher;
class TimerService;
class TouchJoystick;

namespace RederEngine
{
class RectTransform;
}

class JoystickTouchPad final : public ControlPanel
{
    REDER_CLASS(JoystickTouchPad, ControlPanel);
    static constexpr float kIndicatorFadeSeconds = 0.35f;
    // Screens at least this many inches across count as tablets.
    static constexpr float kTabletDiagonal = 7.0f;

    void ctor();
    void Start();
    void Update();
    int32_t get_JoystickAxes() { return joystickAxes; }
    void set_JoystickAxes(int32_t value);
    bool get_JoystickEnabled() { return joystickEnabled; }
    void set_JoystickEnabled(bool value);
    // Bit 0 shows indicator C, bit 1 A, bit 2 B; none shows while the pad is off.
    void SetIndicators(int32_t mask);
    bool get_Enabled() { return get_Active(); }
    void set_Enabled(bool value);
    bool Press() { return primaryCommand ? primaryCommand->Invoke() : false; }
    bool Down() { return downCommand ? downCommand->Invoke() : false; }
    void Up();
    // The rect's corner offsets inside the safe area, plus the phone or tablet offset.
    void FitRect();
    // The lower-left and upper-right corner offsets FitRect gives within a parent rectangle.
    void CornerOffsets(const RederEngine::Rect& parent, RederEngine::Vector2& lowerLeft, RederEngine::Vector2& upperRight);
    static bool IsTablet();

    Ref<GraphicAlphaGroup> indicatorA;
    Ref<GraphicAlphaGroup> indicatorB;
    Ref<GraphicAlphaGroup> indicatorC;
    Ref<TouchJoystick> joystick;
    Ref<TimerService> timers;
    Ref<TimeScaleWatcher> pauseGate;
    bool joystickEnabled;
    int32_t joystickAxes;
    Ref<RederEngine::RectTransform> rect;
    RederEngine::Vector2 phoneOffset;
    RederEngine::Vector2 tabletOffset;

private:
    void PushJoystickMask();
    void RefreshIndicators();
    void FadeIndicator(const Ref<GraphicAlphaGroup>& indicator);
};
