// The on-screen control layout: the axis mode its direction arrows and joystick follow (bit 0
// horizontal, bit 1 vertical), rebuilt when the mode changes, and whether it is in use.
#pragma once
#include "api/core/MonoBehaviour.h"

class DirectionArrows;
class JoystickTouchPad;

class ControlLayout final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ControlLayout, RederEngine::MonoBehaviour);
    static constexpr int32_t kBothAxes = 3;

    void ctor() { mode = kBothAxes; }
    int32_t get_Mode() { return mode; }
    // A changed mode rebuilds the layout.
    void set_Mode(int32_t value);
    // In use while enabled on an active object.
    bool get_IsActive() { return get_isActiveAndEnabled(); }
    // The direction pointer shows while the layout is in use and its arrows are shown.
    bool IsVisible();
    // The arrows take the mode at once, targets included, and the pad's joystick its axes.
    void Rebuild();

    int32_t mode;
    Ref<DirectionArrows> arrows;
    Ref<JoystickTouchPad> pad;
};
