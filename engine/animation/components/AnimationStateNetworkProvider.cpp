#include "engine/animation/components/AnimationStateNetworkProvider.h"

#include <algorithm>
#include <cstring>
#include "engine/animation/components/Animation.h"
#include "engine/objects/ModuleInterfaces.h"

namespace
{
int32_t UsableCount(Animation& animation, size_t bufferBytes, int32_t count)
{
    const int64_t records = int64_t(bufferBytes / kAnimationStateRecordSize);
    return int32_t(std::max<int64_t>(0, std::min<int64_t>({int64_t(count), int64_t(animation.GetStateCount()), records})));
}
} // namespace

int32_t AnimationStateNetworkProvider::GetStateCount(Animation& animation)
{
    return animation.GetStateCount();
}

void AnimationStateNetworkProvider::WriteStates(Animation& animation, uint8_t* buffer, size_t bufferBytes, int32_t count)
{
    const int32_t usable = UsableCount(animation, bufferBytes, count);
    for (int32_t i = 0; i < usable; ++i)
    {
        const AnimationState& state = *animation.GetStateAtIndex(i);
        uint8_t* record = buffer + size_t(i) * kAnimationStateRecordSize;
        record[0] = state.IsEnabled() ? 1 : 0;
        const float time = float(state.m_Time);
        memcpy(record + 4, &state.m_Weight, 4);
        memcpy(record + 8, &time, 4);
    }
}

void AnimationStateNetworkProvider::ReadStates(Animation& animation, const uint8_t* buffer, size_t bufferBytes, int32_t count)
{
    const int32_t usable = UsableCount(animation, bufferBytes, count);
    for (int32_t i = 0; i < usable; ++i)
    {
        AnimationState& state = *animation.GetStateAtIndex(i);
        const uint8_t* record = buffer + size_t(i) * kAnimationStateRecordSize;
        float weight, time;
        memcpy(&weight, record + 4, 4);
        memcpy(&time, record + 8, 4);
        state.SetEnabled(record[0] != 0);
        state.m_Weight = weight;
        state.SetTime(time);
    }
}

void CreateAnimationStateNetworkProvider()
{
    if (GetAnimationStateNetworkProvider() == nullptr)
        SetAnimationStateNetworkProvider(new AnimationStateNetworkProvider());
}

void DestroyAnimationStateNetworkProvider()
{
    delete GetAnimationStateNetworkProvider();
    SetAnimationStateNetworkProvider(nullptr);
}
