// Launches a body or a transform to a wired point along a gravity arc in a set time, and fires the
// point when it arrives.
#pragma once
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class ArcLaunchElement;

// One flight: its target, scaled gravity, start velocity term and timer entry.
class ArcLaunch final : public System::Object
{
    REDER_CLASS(ArcLaunch, System::Object);
    // The body by velocity, towards the path point of the next physics step.
    void StepBody(float progress);
    void StepTransform(float progress);
    void Finish();

    Ref<ArcLaunchElement> element;
    Ref<RederEngine::Rigidbody2D> body;
    Ref<RederEngine::Transform> moved;
    RederEngine::Vector3 target;
    RederEngine::Vector3 gravity;
    RederEngine::Vector3 velocity;
    float seconds;
    Ref<TimerEntry> entry;
};

// Inputs: 0 the moved transform, 1 launch to a Vector3, 2 place at a Vector3 at once, 3 stop the
// tracked launches without completing them, 4 the duration, 5 the body (moved instead of the
// transform while alive).
class ArcLaunchElement final : public PointElement
{
    REDER_CLASS(ArcLaunchElement, PointElement);
    void ctor();
    void StartInLevel(Ref<LevelRuntime> level) override;
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // The launch's timer, or null when there is nothing to move or no time to fly.
    Ref<TimerEntry> Launch(RederEngine::Vector3 target);

    Ref<RederEngine::Transform> movedTransform;
    float duration;
    bool trackLaunches;
    Ref<System::Collections::Generic::List<TimerEntry>> launches;
    float gravityScale;
    Ref<RederEngine::Rigidbody2D> body;
    Ref<LevelRuntime> runtime;

    // The end of a launch: untracked, then its target on output 0.
    void Complete(Ref<TimerEntry> entry, RederEngine::Vector3 target);
};
