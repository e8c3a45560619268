// Component access to curve values, so that evaluation is written once for float, Vector3f and
// Quaternionf. Private to the curves area.
#pragma once
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

template<class T>
inline constexpr int kCurveComponents = 1;
template<>
inline constexpr int kCurveComponents<Vector3f> = 3;
template<>
inline constexpr int kCurveComponents<Quaternionf> = 4;

// A quaternion steps as a whole when any component steps; vectors step per component.
template<class T>
inline constexpr bool kCurveStepsWhole = false;
template<>
inline constexpr bool kCurveStepsWhole<Quaternionf> = true;

inline float& CurveComponent(float& v, int) { return v; }
inline float CurveComponent(const float& v, int) { return v; }
inline float& CurveComponent(Vector3f& v, int i) { return v[i]; }
inline float CurveComponent(const Vector3f& v, int i) { return v[i]; }
inline float& CurveComponent(Quaternionf& v, int i) { return v[i]; }
inline float CurveComponent(const Quaternionf& v, int i) { return v[i]; }
