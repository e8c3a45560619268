// A statistic a map marker shows, and the marker's arithmetic.
#pragma once
#include "api/animation/Animation.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/levels/MarkerStatistics.h"

struct MarkerMath
{
    // ceil((10 t + 1) / 11), in float as the game computes it.
    static int32_t RequiredCount(int32_t total);
    // 0 for no total; else ((11 c - 1) div t) tenths, the division truncating toward zero.
    static float Fraction(int32_t total, int32_t count);
};

struct BitSetList
{
    // Clears the list, then adds i for every set bit i, 0 to 4, of x rounded (halves to even).
    static void FromMask(const Ref<System::Collections::Generic::List<int32_t>>& list, float x);
};
