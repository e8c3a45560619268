// The transfers module fields share: each moves one field in any transfer kind and then applies
// its value rule, also when a read did not find the field and when describing the type tree, so
// a module's values are repaired, never rejected.
#pragma once
#include <algorithm>
#include "engine/particles/MinMaxCurve.h"

// Limits of the clamped curves: speeds and factors, sizes, angles (100000 degrees in radians).
inline constexpr float kParticleValueLimit = 100000.0f;
inline constexpr float kParticleAngleLimit = 1745.3292f;

template<class TransferFunction>
void TransferMinMaxCurve(MinMaxCurve& curve, TransferFunction& transfer, const char* name)
{
    transfer.Transfer(curve, name);
    curve.UpdateOptimizedCurves();
}

template<class TransferFunction>
void TransferMinMaxCurveClamped(MinMaxCurve& curve, TransferFunction& transfer, const char* name)
{
    transfer.Transfer(curve, name);
    ClampMinMaxCurveScalars(curve, -kParticleValueLimit, kParticleValueLimit);
}

template<class TransferFunction>
void TransferMinMaxCurveNonNegative(MinMaxCurve& curve, TransferFunction& transfer, const char* name)
{
    transfer.Transfer(curve, name);
    ClampMinMaxCurveScalars(curve, 0.0f, kParticleValueLimit);
}

template<class TransferFunction>
void TransferMinMaxCurveAngle(MinMaxCurve& curve, TransferFunction& transfer, const char* name)
{
    transfer.Transfer(curve, name);
    ClampMinMaxCurveScalars(curve, -kParticleAngleLimit, kParticleAngleLimit);
}

// [0, 1]; NaN becomes 0.
template<class TransferFunction>
void TransferFloat01(float& value, TransferFunction& transfer, const char* name)
{
    transfer.Transfer(value, name);
    value = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// At least 0; NaN becomes 0.
template<class TransferFunction>
void TransferFloatNonNegative(float& value, TransferFunction& transfer, const char* name)
{
    transfer.Transfer(value, name);
    value = value > 0.0f ? value : 0.0f;
}
