// RederEngine.Mathf: the single-precision helpers that scripts and the value types clamp,
// interpolate, round and damp with. The order of the comparisons is part of the contract: NaN
// flows through them as described per member, never as an exception.
#pragma once
#include <cstdint>
#include <limits>
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine
{
class Mathf final : public System::Object
{
    REDER_CLASS(Mathf, System::Object);

    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    struct Statics
    {
        // The smallest normal float while the runtime flushes denormals, else the smallest denormal.
        float SmallestStep;
        static void cctor(Statics& statics);
    };

    // In double, rounded to float; radians.
    static float Sine(float value);
    static float Cosine(float value);
    static float Tangent(float value);
    static float ArcCosine(float value);
    static float ArcTangent(float value);
    static float ArcTangent2(float y, float x);
    static float Power(float base, float exponent);
    // NaN for base 1, and for base 0 or +infinity unless the value is 1.
    static float LogBase(float value, float base);
    static float SquareRoot(float value);

    static float AbsFloat(float value);
    // The smallest int32 has no positive counterpart and stays itself.
    static int32_t AbsInt(int32_t value);
    static float MinFloat(float a, float b) { return a < b ? a : b; }
    static float MaxFloat(float a, float b) { return a > b ? a : b; }
    static int32_t MinInt(int32_t a, int32_t b) { return a < b ? a : b; }
    static int32_t MaxInt(int32_t a, int32_t b) { return a > b ? a : b; }

    static float CeilFloat(float value);
    static float FloorFloat(float value);
    // Halves to the even neighbour: 0.5 -> 0, 1.5 -> 2, -2.5 -> -2.
    static float RoundHalfEven(float value);
    // Saturating at the int32 range; NaN gives 0.
    static int32_t CeilToInteger(float value);
    static int32_t FloorToInteger(float value);
    static int32_t RoundHalfEvenToInteger(float value);
    // -1 below 0 and for NaN, else +1 (also for -0).
    static float SignOf(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

    // min wins over max when they are crossed.
    static float ClampFloat(float value, float min, float max);
    static int32_t ClampInt(int32_t value, int32_t min, int32_t max);
    // NaN passes through.
    static float ClampUnit(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    static float LerpClamped(float a, float b, float t) { return a + (b - a) * ClampUnit(t); }
    static float LerpFree(float a, float b, float t) { return a + (b - a) * t; }
    // The short way round: 350 to 10 passes through 360.
    static float LerpAngleDegrees(float a, float b, float t);
    // A negative step moves away from the target.
    static float StepTowards(float current, float target, float maxDelta);
    static float HermiteStep(float from, float to, float t);
    // Relative tolerance 1e-6, with a floor of eight smallest steps; NaN is never nearly equal.
    static bool NearlyEqual(float a, float b);
    // Critically damped following of target; velocity is carried between calls.
    static float DampTowards(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
    static float WrapIntoRange(float t, float length);
    // 0 when a equals b.
    static float InverseLerpClamped(float a, float b, float value);
};
} // namespace RederEngine
