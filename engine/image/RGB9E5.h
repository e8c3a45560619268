// The shared-exponent RGB9E5 pixel word: 9-bit mantissas in bits 0-8, 9-17, 18-26 and a 5-bit
// exponent (bias 15) in bits 27-31.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"

uint32_t PackRGB9E5(float r, float g, float b);
ColorRGBAf UnpackRGB9E5(uint32_t packed);
