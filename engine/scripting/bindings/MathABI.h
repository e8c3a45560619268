// Internal calls of RederEngine.Quaternion and RederEngine.Matrix4x4: the operations that need
// trigonometry or normalisation. The managed value types cross by pointer in these layouts; the
// result is written through the last pointer. Angles are radians except AngleAxis's degrees.
#pragma once
#include "engine/scripting/bindings/InternalCallABI.h"

namespace icall
{
struct Vector3ABI
{
    float x, y, z;
};
// The layout of RederEngine.Bounds, shared by the camera and both physics modules.
struct BoundsABI
{
    Vector3ABI center;
    Vector3ABI extents;
};
struct QuaternionABI
{
    float x, y, z, w;
};
// Column-major.
struct Matrix4x4ABI
{
    float m[16];
};

REDER_INTERNAL_CALL_ABI(Quaternion_FromToRotation_Injected, "RederEngine.Quaternion::FromToRotation_Injected",
                        "(RederEngine.Vector3&,RederEngine.Vector3&,RederEngine.Quaternion&)",
                        void(const Vector3ABI* from, const Vector3ABI* to, QuaternionABI* result));
// The conjugate: the inverse of unit quaternions only.
REDER_INTERNAL_CALL_ABI(Quaternion_Inverse_Injected, "RederEngine.Quaternion::Inverse_Injected", "(RederEngine.Quaternion&,RederEngine.Quaternion&)",
                        void(const QuaternionABI* rotation, QuaternionABI* result));
REDER_INTERNAL_CALL_ABI(Quaternion_Lerp_Injected, "RederEngine.Quaternion::Lerp_Injected",
                        "(RederEngine.Quaternion&,RederEngine.Quaternion&,System.Single,RederEngine.Quaternion&)",
                        void(const QuaternionABI* a, const QuaternionABI* b, float t, QuaternionABI* result));
REDER_INTERNAL_CALL_ABI(Quaternion_Internal_FromEulerRad_Injected, "RederEngine.Quaternion::Internal_FromEulerRad_Injected",
                        "(RederEngine.Vector3&,RederEngine.Quaternion&)", void(const Vector3ABI* euler, QuaternionABI* result));
REDER_INTERNAL_CALL_ABI(Quaternion_Internal_ToEulerRad_Injected, "RederEngine.Quaternion::Internal_ToEulerRad_Injected",
                        "(RederEngine.Quaternion&,RederEngine.Vector3&)", void(const QuaternionABI* rotation, Vector3ABI* result));
REDER_INTERNAL_CALL_ABI(Quaternion_AngleAxis_Injected, "RederEngine.Quaternion::AngleAxis_Injected",
                        "(System.Single,RederEngine.Vector3&,RederEngine.Quaternion&)",
                        void(float angleDegrees, const Vector3ABI* axis, QuaternionABI* result));
REDER_INTERNAL_CALL_ABI(Quaternion_LookRotation_Injected, "RederEngine.Quaternion::LookRotation_Injected",
                        "(RederEngine.Vector3&,RederEngine.Vector3&,RederEngine.Quaternion&)",
                        void(const Vector3ABI* forward, const Vector3ABI* upwards, QuaternionABI* result));
// Scales, then rotates, then translates.
REDER_INTERNAL_CALL_ABI(Matrix4x4_TRS_Injected, "RederEngine.Matrix4x4::TRS_Injected",
                        "(RederEngine.Vector3&,RederEngine.Quaternion&,RederEngine.Vector3&,RederEngine.Matrix4x4&)",
                        void(const Vector3ABI* translation, const QuaternionABI* rotation, const Vector3ABI* scale, Matrix4x4ABI* result));
} // namespace icall
