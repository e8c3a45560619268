// A level counter: inputs count up, down or set the value, and a comparison with a threshold
// fires output 0 when it holds and output 1 when it does not, with the value.
#pragma once
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class CounterElement final : public PointElement
{
    REDER_CLASS(CounterElement, PointElement);
    static constexpr int32_t kEqual = 0;
    static constexpr int32_t kGreater = 1;
    static constexpr int32_t kLess = 2;

    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void Compare();
    int32_t get_Value() { return value; }
    Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace>) override { return reference; }
    void set_Reference(Ref<RederEngine::Transform> transform) { reference = transform; }
    // Counts only through its inputs: nothing runs per frame.
    void StartInSpace(Ref<LevelSpace>) override { set_enabled(false); }

    int32_t mode;
    int32_t value;
    int32_t threshold;
    Ref<RederEngine::Transform> reference;
    bool silent;
};
