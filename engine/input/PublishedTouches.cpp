#include "engine/input/PublishedTouches.h"
#include <cstring>

namespace
{
Touch s_PublishedTouches[kMaxTouches];
uint32_t s_PublishedTouchCount = 0;
}

void PublishTouches(const Touch* touches, uint32_t count)
{
    s_PublishedTouchCount = count < kMaxTouches ? count : kMaxTouches;
    if (s_PublishedTouchCount != 0)
        std::memcpy(s_PublishedTouches, touches, s_PublishedTouchCount * sizeof(Touch));
}

uint32_t GetTouchCount()
{
    return s_PublishedTouchCount;
}

bool GetTouch(uint32_t index, Touch& out)
{
    if (index >= s_PublishedTouchCount)
        return false;
    out = s_PublishedTouches[index];
    return true;
}

uint32_t ActiveNonIndirectTouchCount()
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < s_PublishedTouchCount; ++i)
    {
        const Touch& touch = s_PublishedTouches[i];
        if (touch.phase != kTouchEnded && touch.phase != kTouchCancelled && touch.type != kTouchIndirect)
            ++count;
    }
    return count;
}
