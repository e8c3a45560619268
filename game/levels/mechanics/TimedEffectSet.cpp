#include "game/levels/mechanics/TimedEffectSet.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <algorithm>
#include "api/core/Time.h"

void TimedEffectSet::EnsureSlots()
{
    if (endTimes.Get() != nullptr && endTimes->get_Length() == kSlotCount)
        return; // a stored set may come with no slots
    endTimes = System::Array<float>::New(kSlotCount);
    for (int32_t i = 0; i < kSlotCount; ++i)
        (*endTimes)[i] = -1.0f;
}

void TimedEffectSet::StartSlot(int32_t slot, float seconds)
{
    EnsureSlots();
    const float end = RederEngine::Time::get_time() + seconds;
    (*endTimes)[slot] = IsRunning(slot) ? std::max((*endTimes)[slot], end) : end;
}

void TimedEffectSet::StopSlot(int32_t slot)
{
    EnsureSlots();
    (*endTimes)[slot] = -1.0f;
}

bool TimedEffectSet::IsRunning(int32_t slot)
{
    EnsureSlots();
    return (*endTimes)[slot] > RederEngine::Time::get_time();
}

REDER_CLASS_BEGIN(TimedEffectSet, "", "TimedEffectSet")
    REDER_FIELD(endTimes);
    REDER_METHOD(StartSlot);
    REDER_METHOD(StopSlot);
    REDER_METHOD(IsRunning);
REDER_CLASS_END()
