// SwipeEffectItem: the on-screen feedback of one command of the touch controls. A showing fades
// in and out along 4x(1 - x) over its timer entry while the target drifts along the command's
// direction at 250 units per second of unscaled time.
#pragma once
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/timing/TimerService.h"
#include "packages/ui-toolkit/core/Graphic.h"

class SwipeEffectItem final : public System::Object
{
    REDER_CLASS(SwipeEffectItem, System::Object);
    static constexpr float kDuration = 0.4f;
    static constexpr float kDriftSpeed = 250.0f;

    // Replaces a running showing.
    Ref<TimerEntry> Show(Ref<TimerService> timers, float dx, float dy);
    void Hide();
    void StopEntry();

    Ref<System::String> name;
    Ref<RederEngine::UI::Graphic> graphic;
    Ref<RederEngine::Transform> target;
    Ref<TimerEntry> entry;
};

// What one showing animates: its item and the direction it was given.
class SwipeEffectShowing final : public System::Object
{
    REDER_CLASS(SwipeEffectShowing, System::Object);
    // x is the entry's progress, 1 on the final call.
    void ShowStep(float x);

    Ref<SwipeEffectItem> item;
    float dx;
    float dy;
};
