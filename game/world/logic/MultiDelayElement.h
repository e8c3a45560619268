// A delay element with many entries.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/session/wiring/ObjectOperationsElement.h"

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
