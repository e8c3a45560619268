// Float to unsigned normalised integer conversions that every stored or drawn colour goes through.
#pragma once
#include <cstdint>
#include "engine/core/math/FloatMath.h"

// A float in 0..1 as an 8-bit unsigned normalised value, rounded to nearest; values outside
// saturate and NaN gives 0, so no input reaches an undefined conversion.
inline uint8_t FloatToUNorm8(float f) { return FloatToByteSaturated(Clamp01(f) * 255.0f + 0.5f); }
