// Pseudo-inverse of a 3x3 matrix through its singular value decomposition, for matrices too
// close to singular for a cofactor inverse.
#pragma once
#include "engine/core/math/Vector4.h"

// in and out are three columns; their fourth lanes are ignored and written as 0. Singular values
// below 1e-6 are dropped, so a rank-deficient matrix gives a finite result and the zero matrix
// gives zero.
void PseudoInverse3x3(const Vector4f (&in)[3], Vector4f (&out)[3]);
