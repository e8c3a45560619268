// A gradient's colour at one time as 8-bit components, through the mode's four-lane kernel. The
// time is not clamped first (the kernels clamp it to the key range).
#pragma once
#include "engine/core/math/Color.h"

class Gradient;

ColorRGBA32 GradientEvaluateColor32(const Gradient& gradient, float time);
// 0 for c ≤ 0, 255 for c > 1, else the integer part of c · 255 + 0.5.
uint8_t GradientComponentToByte(float c);
