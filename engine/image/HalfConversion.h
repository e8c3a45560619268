// Half-precision conversions of the pixel paths: exact widening, and narrowing that rounds to
// nearest with ties away from zero (NaN stays NaN, overflow becomes infinity).
#pragma once
#include <cstdint>

float HalfToFloat(uint16_t half);
uint16_t FloatToHalfAwayFromZero(float value);
