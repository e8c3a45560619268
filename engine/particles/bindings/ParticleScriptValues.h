// Curves and gradients between the particle settings and their managed records: readers give
// scripts new AnimationCurve and Gradient objects holding copies; writers copy the managed
// objects' native curves and gradients in, missing or key-less ones becoming defaults.
#pragma once
#include "engine/particles/bindings/ParticleSystemABI.h"

class MinMaxCurve;
class MinMaxGradient;

void MinMaxCurveToScripting(const MinMaxCurve& curve, icall::MinMaxCurveABI& out);
// A mode outside 0..3 raises System.ArgumentException and changes nothing.
void MinMaxCurveFromScripting(const icall::MinMaxCurveABI& in, MinMaxCurve& curve);
void MinMaxGradientToScripting(const MinMaxGradient& gradient, icall::MinMaxGradientABI& out);
// A mode outside 0..4 raises System.ArgumentException and changes nothing.
void MinMaxGradientFromScripting(const icall::MinMaxGradientABI& in, MinMaxGradient& gradient);
