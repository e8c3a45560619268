// Sequence time compared exactly: a signed count of picosecond ticks, the package's time
// constants and the hash combining its change detection uses.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine::Timeline
{
struct TickTime
{
    int64_t m_Ticks;

    static constexpr double kTickSeconds = 1e-12;
    static constexpr int64_t kMaxTicks = INT64_MAX;

    static ManagedClass* ClassOf() { return Boxed<TickTime>::ClassOf(); }

    // Rounded to the nearest tick (halves up, negative times toward zero after the shift);
    // System.ArgumentOutOfRangeException when the count does not fit 64 bits.
    static int64_t SecondsToTicks(double seconds);
    static double TicksToSeconds(int64_t ticks) { return double(ticks) * kTickSeconds; }
    static TickTime FromSeconds(double seconds) { return TickTime{SecondsToTicks(seconds)}; }
    static TickTime FromInt(int32_t seconds) { return TickTime{SecondsToTicks(double(seconds))}; }
    double ToSeconds() const { return TicksToSeconds(m_Ticks); }
    static TickTime Difference(TickTime a, TickTime b) { return TickTime{a.m_Ticks - b.m_Ticks}; }
    static TickTime Max(TickTime a, TickTime b) { return a.m_Ticks >= b.m_Ticks ? a : b; }
    bool Equals(TickTime other) const { return m_Ticks == other.m_Ticks; }
    int32_t CompareTo(TickTime other) const { return m_Ticks < other.m_Ticks ? -1 : (m_Ticks > other.m_Ticks ? 1 : 0); }
};

struct SequenceTimeConstants
{
    static constexpr double kTimeEpsilon = 1e-14;
    static constexpr double kFrameRateEpsilon = 1e-6;
    static constexpr double kLongestSequence = 9e6;
    // The engine's float epsilon, the smallest positive single.
    static constexpr float kFloatEpsilon = 1.401298e-45f;
};

// a XOR (b + 0x9E3779B9 + (a << 6) + (a >> 2)), wrapping, with an arithmetic right shift.
int32_t HashCombine(int32_t a, int32_t b);
template<class... Rest>
int32_t HashCombine(int32_t a, int32_t b, int32_t c, Rest... rest)
{
    return HashCombine(HashCombine(a, b), c, rest...);
}
// The runtime's hash of a double and of a float.
int32_t HashOfDouble(double value);
int32_t HashOfFloat(float value);
} // namespace RederEngine::Timeline

REDER_VALUE_TYPE(RederEngine::Timeline::TickTime);
