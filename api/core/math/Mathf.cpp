#include "api/core/math/Mathf.h"

#include <cmath>
#include "api/core/math/FloatLimits.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
namespace
{
// Truncation to int32 as the results rely on it: saturating, NaN to 0.
int32_t SaturatingInt(double value)
{
    if (value != value)
        return 0;
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

double RoundHalfEvenDouble(double x)
{
    double integral = 0.0;
    const double fraction = std::modf(x, &integral);
    const bool even = std::fmod(integral, 2.0) == 0.0;
    if (x >= 0.0)
        return fraction != 0.5 ? std::floor(x + 0.5) : (even ? integral : integral + 1.0);
    return fraction != -0.5 ? std::ceil(x - 0.5) : (even ? integral : integral - 1.0);
}
} // namespace

void Mathf::Statics::cctor(Statics& statics)
{
    const RederEngineInternal::FloatLimits::Statics& limits = StaticsOf<RederEngineInternal::FloatLimits>();
    statics.SmallestStep = limits.flushesDenormals ? limits.smallestNormal : limits.smallestDenormal;
}

float Mathf::Sine(float value) { return static_cast<float>(std::sin(static_cast<double>(value))); }
float Mathf::Cosine(float value) { return static_cast<float>(std::cos(static_cast<double>(value))); }
float Mathf::Tangent(float value) { return static_cast<float>(std::tan(static_cast<double>(value))); }
float Mathf::ArcCosine(float value) { return static_cast<float>(std::acos(static_cast<double>(value))); }
float Mathf::ArcTangent(float value) { return static_cast<float>(std::atan(static_cast<double>(value))); }
float Mathf::ArcTangent2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
float Mathf::Power(float base, float exponent) { return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent))); }

float Mathf::LogBase(float value, float base)
{
    const double v = value;
    const double b = base;
    if (v != v)
        return value;
    if (b != b)
        return base;
    if (b == 1.0)
        return std::numeric_limits<float>::quiet_NaN();
    if (v != 1.0 && (b == 0.0 || b == std::numeric_limits<double>::infinity()))
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::log(v) / std::log(b));
}

float Mathf::SquareRoot(float value) { return std::sqrt(value); }
float Mathf::AbsFloat(float value) { return std::fabs(value); }

int32_t Mathf::AbsInt(int32_t value)
{
    // Negated in unsigned, so the smallest int32 wraps onto itself.
    return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}

float Mathf::CeilFloat(float value) { return std::ceil(value); }
float Mathf::FloorFloat(float value) { return std::floor(value); }
float Mathf::RoundHalfEven(float value) { return static_cast<float>(RoundHalfEvenDouble(value)); }
int32_t Mathf::CeilToInteger(float value) { return SaturatingInt(std::ceil(static_cast<double>(value))); }
int32_t Mathf::FloorToInteger(float value) { return SaturatingInt(std::floor(static_cast<double>(value))); }
int32_t Mathf::RoundHalfEvenToInteger(float value) { return SaturatingInt(RoundHalfEvenDouble(value)); }

float Mathf::ClampFloat(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int32_t Mathf::ClampInt(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float Mathf::LerpAngleDegrees(float a, float b, float t)
{
    float delta = WrapIntoRange(b - a, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return a + delta * ClampUnit(t);
}

float Mathf::StepTowards(float current, float target, float maxDelta)
{
    if (AbsFloat(target - current) <= maxDelta)
        return target;
    return target - current >= 0.0f ? current + maxDelta : current - maxDelta;
}

float Mathf::HermiteStep(float from, float to, float t)
{
    t = ClampUnit(t);
    const float s = 3.0f * t * t - 2.0f * t * t * t;
    return to * s + from * (1.0f - s);
}

bool Mathf::NearlyEqual(float a, float b)
{
    const float smallestStep = StaticsOf<Mathf>().SmallestStep;
    return AbsFloat(b - a) < MaxFloat(1e-6f * MaxFloat(AbsFloat(a), AbsFloat(b)), smallestStep * 8.0f);
}

float Mathf::DampTowards(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime)
{
    smoothTime = MaxFloat(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exponent = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    if (change > maxChange)
        change = maxChange;
    if (change < -maxChange)
        change = -maxChange;
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exponent;
    float output = target + (change + temp) * exponent;
    if ((originalTarget - current > 0.0f) == (output > originalTarget))
    {
        // Landing on the target stops the motion. A zero time step (a paused game) would make the
        // velocity 0 / 0, and that NaN would carry into every later step.
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float Mathf::WrapIntoRange(float t, float length)
{
    float r = t - std::floor(t / length) * length;
    if (r > length)
        r = length;
    if (r < 0.0f)
        r = 0.0f;
    return r;
}

float Mathf::InverseLerpClamped(float a, float b, float value)
{
    if (a == b)
        return 0.0f;
    return ClampUnit((value - a) / (b - a));
}

REDER_CLASS_BEGIN(Mathf, "RederEngine", "Mathf")
    REDER_STATICS();
    REDER_STATIC_FIELD(SmallestStep);
    REDER_METHOD(Sine);
    REDER_METHOD(Cosine);
    REDER_METHOD(Tangent);
    REDER_METHOD(ArcCosine);
    REDER_METHOD(ArcTangent);
    REDER_METHOD(ArcTangent2);
    REDER_METHOD(Power);
    REDER_METHOD(LogBase);
    REDER_METHOD(SquareRoot);
    REDER_METHOD(AbsFloat);
    REDER_METHOD(AbsInt);
    REDER_METHOD(MinFloat);
    REDER_METHOD(MaxFloat);
    REDER_METHOD(MinInt);
    REDER_METHOD(MaxInt);
    REDER_METHOD(CeilFloat);
    REDER_METHOD(FloorFloat);
    REDER_METHOD(RoundHalfEven);
    REDER_METHOD(CeilToInteger);
    REDER_METHOD(FloorToInteger);
    REDER_METHOD(RoundHalfEvenToInteger);
    REDER_METHOD(SignOf);
    REDER_METHOD(ClampFloat);
    REDER_METHOD(ClampInt);
    REDER_METHOD(ClampUnit);
    REDER_METHOD(LerpClamped);
    REDER_METHOD(LerpFree);
    REDER_METHOD(LerpAngleDegrees);
    REDER_METHOD(StepTowards);
    REDER_METHOD(HermiteStep);
    REDER_METHOD(NearlyEqual);
    REDER_METHOD(DampTowards);
    REDER_METHOD(WrapIntoRange);
    REDER_METHOD(InverseLerpClamped);
REDER_CLASS_END()
} // namespace RederEngine
