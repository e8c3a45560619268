// Interface-orientation codes and the rotations between them. Codes 1-4 are portrait, portrait
// upside down, landscape right and landscape left of the interface (the engine calls 3 landscape
// left and 4 landscape right); 5 asks for auto-rotation and 0 is none.
#pragma once
#include <cstdint>

// The first two coefficients of a 2D rotation: (a, b) = (cos, sin).
struct RotationTransform
{
    double a = 1;
    double b = 0;
};

// A code above 4 is taken as portrait.
int32_t ClampOrientation(int32_t code);
// The rotation that turns content from orientation `from` to orientation `to`.
RotationTransform TransformBetweenOrientations(int32_t from, int32_t to);
// The orientation the content has after the transform: 90 degrees turns 1 into 3, -90 into 4,
// 180 into 2. An angle that is not a right angle is a programming error, logged, and answers o.
int32_t OrientationAfterTransform(int32_t o, RotationTransform transform);
// The interface-mask bit of a code (2, 4, 8, 16 for 1-4).
int32_t OrientationMaskBit(int32_t code);
