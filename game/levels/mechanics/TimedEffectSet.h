// TimedEffectSet: numbered timed-effect slots (a protection, its lost-effect flash, ...),
// standing in until the level mechanics arrive. A slot runs until its end time.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"

class TimedEffectSet final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TimedEffectSet, RederEngine::MonoBehaviour);
    static constexpr int32_t kSlotCount = 8;

    // A running slot is extended to the later end; infinite seconds run until stopped.
    void StartSlot(int32_t slot, float seconds);
    void StopSlot(int32_t slot);
    bool IsRunning(int32_t slot);

    Ref<System::Array<float>> endTimes;

private:
    void EnsureSlots();
};
