// Timing and shape elements: a wait that fires its stored value after a delay, and a stretch that
// spans an object between two transforms.
#pragma once
#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/TargetAction.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class CallbackAction;

// Input 0 restarts the wait with the input's value, 1 stops it, 2 starts another wait with the
// stored value beside a running one. A completed wait fires output position 0 with the value.
class WaitDelayElement final : public PointElement
{
    REDER_CLASS(WaitDelayElement, PointElement);
    void ctor() { delay = 0.5f; }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> input) override;
    void OnWaitCompleted(Ref<System::Object> sender, Ref<ActionEventArgs> args);
    void OnDisable() { StopPending(); }
    void OnDestroy() { StopPending(); }
    void StopPending();
    Ref<System::String> get_ClassText() override;

    float delay;
    Ref<CallbackAction> pending;
    Ref<System::Object> value;

private:
    void StartWait();
};

// Each frame the pivot sits between the two ends, looks along them and is as long as they are
// apart; the attached object hangs under the pivot. With flag bit 0, x and y shrink as it grows.
class StretchElement final : public LevelElement
{
    REDER_CLASS(StretchElement, LevelElement);
    static constexpr int32_t kThinWhenLong = 1;

    void ctor();
    bool HasFlag(int32_t mask) { return (flags & mask) != 0; }
    // 1 sets the second end, 2 the attached object, any other id the first end.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> input) override;
    void StartInSpace(Ref<LevelSpace> space) override;
    void Update();
    void Apply();
    Ref<System::String> get_ClassText() override;

    Ref<System::Array<RederEngine::Transform>> ends;
    Ref<RederEngine::Transform> attached;
    Ref<RederEngine::Transform> pivot;
    int32_t flags;
    RederEngine::Vector3 baseScale;
    RederEngine::Vector3 up;
    bool ready;
};
