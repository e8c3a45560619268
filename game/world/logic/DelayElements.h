// Logic elements that bring time into wiring: a delay that sends one value after a set time, and a
// multiple delay that sends one value at several set moments, each on its own output. Both rest
// (their updater disabled) until input 0 starts them.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/world/level/LevelElement.h"

// Calls one callback from its own update: the driver of a delay that does not update itself.
class UpdateRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(UpdateRelay, RederEngine::MonoBehaviour);
    void Update();

    Ref<System::Action> callback;
};

// Update-mode bits of both delays.
struct DelayUpdateMode
{
    static constexpr int32_t kUnscaledUpdate = 1;
    static constexpr int32_t kNormalUpdate = 4;
    // The delta of the mode's clock.
    static float DeltaTime(int32_t mode);
};

// Inputs: 0 keep the value and (re)start, 1 cancel, 2 send now while counting, 3 set the delay
// without starting.
class DelayElement final : public PointElement
{
    REDER_CLASS(DelayElement, PointElement);
    void ctor();
    void Start();
    void Update() { Step(); }
    void Step();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<System::String> get_ClassText() override;

    float delay;
    float remaining;
    Ref<System::Object> pending;
    int32_t updateMode;
    Ref<RederEngine::Behaviour> updater;

private:
    // Makes the updater and rests, once: at Start or at an input that comes before it.
    void Prepare();
    void Send();
};

class MultiDelayEntry final : public System::Object
{
    REDER_CLASS(MultiDelayEntry, System::Object);
    float time;
    int32_t output;
};

// Inputs: 0 keep the value and start from the first moment, 1 stop. Each entry goes out on the
// output of its place in the designer's list (500 for all with `singleOutput`), at most one per
// frame, in time order; equal times keep the designer's order.
class MultiDelayElement final : public PointElement
{
    REDER_CLASS(MultiDelayElement, PointElement);
    static constexpr int32_t kSingleOutput = 500;
    void ctor();
    void Start();
    void Update() { Step(); }
    void Step();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<System::String> get_ClassText() override;

    Ref<System::Array<MultiDelayEntry>> entries;
    float elapsed;
    int32_t next;
    int32_t updateMode;
    bool singleOutput;
    Ref<System::Object> pending;
    Ref<RederEngine::Behaviour> updater;

private:
    // Makes the updater, numbers and sorts the entries and rests, once: at Start or at an input
    // that comes before it.
    void Prepare();
};
