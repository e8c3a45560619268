#include "engine/animation/CompressedAnimationCurve.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"

namespace
{
constexpr int kSlopeBits = 6;

bool SameSlopes(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

void SetQuaternion(Quaternionf& q, const float* c)
{
    q = Quaternionf(c[0], c[1], c[2], c[3]);
}
}

void CompressedAnimationCurve::CompressQuaternionCurve(CompressedAnimationCurve& destination, const QuaternionCurve& source)
{
    const AnimationCurveQuat::KeyframeContainer& keys = source.curve.GetKeys();
    const size_t n = keys.size();

    float origin = 0.0f;
    for (const auto& key : keys)
        origin = key.time < origin ? key.time : origin;
    dynamic_array<uint32_t> deltas(kMemTempAlloc);
    deltas.resize_uninitialized(n);
    uint32_t previous = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const float hundredths = (keys[i].time - origin) * 100.0f;
        // Below 0 (or NaN) is 0; past the 32-bit range the last tick.
        const uint32_t ticks = !(hundredths > 0.0f) ? 0u : (hundredths >= 4294967295.0f ? 0xFFFFFFFFu : uint32_t(hundredths));
        deltas[i] = ticks - previous;
        previous = ticks;
    }
    destination.m_Times.PackInts(deltas.data(), n);

    dynamic_array<Quaternionf> values(kMemTempAlloc);
    values.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
        values[i] = keys[i].value;
    destination.m_Values.PackQuats(values.data(), n);

    // Out-slopes are dropped only when every key's out-slope equals its in-slope (a NaN never
    // does), so broken tangents survive the round trip.
    bool outEqualsIn = true;
    dynamic_array<float> slopes(kMemTempAlloc);
    slopes.resize_uninitialized(8 * n);
    for (size_t i = 0; i < n; ++i)
    {
        std::memcpy(&slopes[4 * i], &keys[i].inSlope, 4 * sizeof(float));
        std::memcpy(&slopes[4 * (n + i)], &keys[i].outSlope, 4 * sizeof(float));
        outEqualsIn = outEqualsIn && SameSlopes(keys[i].inSlope, keys[i].outSlope);
    }
    destination.m_Slopes.PackFloats(slopes.data(), outEqualsIn ? 4 * n : 8 * n, kSlopeBits);

    destination.m_PreInfinity = WrapModeToCurveWrapMode(source.curve.GetPreWrapMode());
    destination.m_PostInfinity = WrapModeToCurveWrapMode(source.curve.GetPostWrapMode());
    destination.m_Path = source.path;
}

void CompressedAnimationCurve::DecompressQuaternionCurve(const CompressedAnimationCurve& source, QuaternionCurve& destination)
{
    size_t n = source.m_Times.m_NumItems;
    const size_t valueCount = source.m_Values.m_NumItems;
    const size_t slopeCount = source.m_Slopes.m_NumItems;
    // Keys are sized from what the stored bytes can hold: times without the bits for their count
    // give no keys, and zero-bit times (no bytes at all) no more keys than there are values.
    const uint8_t timeBits = source.m_Times.m_BitSize;
    const size_t backedValues = valueCount < source.m_Values.m_Data.size() / 4 ? valueCount : source.m_Values.m_Data.size() / 4;
    if (timeBits == 0 && n > backedValues)
        n = backedValues;
    if (timeBits != 0 && uint64_t(source.m_Times.m_Data.size()) * 8 < uint64_t(n) * timeBits)
        n = 0;
    if (valueCount != n || (slopeCount != 4 * n && slopeCount != 8 * n))
    {
        core::string message = FormatString("Compressed rotation curve \"%s\" holds %u keys, %u values and %u slopes; missing ones read 0.",
                                            source.m_Path.c_str(), unsigned(source.m_Times.m_NumItems), unsigned(valueCount), unsigned(slopeCount));
        ErrorString(message.c_str());
    }

    // Every array is sized from the key count, never from a stored item count alone.
    dynamic_array<uint32_t> deltas(kMemTempAlloc);
    deltas.resize_initialized(n, 0);
    dynamic_array<Quaternionf> values(kMemTempAlloc);
    values.resize_initialized(valueCount < n ? valueCount : n, Quaternionf(0, 0, 0, 0));
    dynamic_array<float> slopes(kMemTempAlloc);
    slopes.resize_initialized(slopeCount < 8 * n ? slopeCount : 8 * n, 0.0f);
    if (n > 0 && !source.m_Times.UnpackInts(deltas.data(), deltas.size()))
        n = 0;
    if (!source.m_Values.UnpackQuats(values.data(), values.size()))
        values.resize_initialized(0);
    if (!source.m_Slopes.UnpackFloats(slopes.data(), slopes.size()))
        slopes.resize_initialized(0);

    const bool hasOutSlopes = slopes.size() == 8 * n && n > 0;
    dynamic_array<KeyframeTpl<Quaternionf>> keys(kMemTempAlloc);
    keys.resize_initialized(n);
    uint32_t ticks = 0;
    const float zero[4] = {};
    for (size_t i = 0; i < n; ++i)
    {
        ticks += deltas[i];
        auto& key = keys[i];
        key.time = float(double(ticks) * 0.01);
        key.value = i < values.size() ? values[i] : Quaternionf(0, 0, 0, 0);
        SetQuaternion(key.inSlope, 4 * i + 4 <= slopes.size() ? &slopes[4 * i] : zero);
        if (hasOutSlopes)
            SetQuaternion(key.outSlope, &slopes[4 * (n + i)]);
        else
            key.outSlope = key.inSlope;
        key.weightedMode = kWeightedNone;
        key.inWeight = CurveFill<Quaternionf>(kDefaultKeyWeight);
        key.outWeight = CurveFill<Quaternionf>(kDefaultKeyWeight);
    }
    destination.curve.Assign(keys.begin(), keys.end());
    destination.curve.SetPreWrapMode(CurveWrapModeToWrapMode(source.m_PreInfinity));
    destination.curve.SetPostWrapMode(CurveWrapModeToWrapMode(source.m_PostInfinity));
    destination.path = source.m_Path;
}
