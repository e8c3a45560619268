#include "engine/scripting/bindings/core/CoreBindings.h"

#include <bit>
#include <cmath>
#include <cstring>
#include "engine/core/color/Gradient.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rotation.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/MathABI.h"

namespace math_bindings
{
using namespace icall;

static_assert(sizeof(KeyframeABI) == sizeof(Keyframe), "managed and native keyframes share one layout");
static_assert(sizeof(ColorABI) == sizeof(ColorRGBAf));

Vector3f ReadVector(const Vector3ABI* v) { return std::bit_cast<Vector3f>(*v); }
Quaternionf ReadRotation(const QuaternionABI* q) { return std::bit_cast<Quaternionf>(*q); }
void WriteRotation(QuaternionABI* result, const Quaternionf& q) { *result = std::bit_cast<QuaternionABI>(q); }

// Quaternion

void FromToRotation(const Vector3ABI* from, const Vector3ABI* to, QuaternionABI* result)
{
    WriteRotation(result, FromToQuaternion(ReadVector(from), ReadVector(to)));
}

// The conjugate by sign flips: the inverse of unit quaternions only.
void Inverse(const QuaternionABI* rotation, QuaternionABI* result)
{
    *result = {-rotation->x, -rotation->y, -rotation->z, rotation->w};
}

void Lerp(const QuaternionABI* a, const QuaternionABI* b, float t, QuaternionABI* result)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    Quaternionf qa = ReadRotation(a);
    Quaternionf qb = ReadRotation(b);
    if (qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w < 0.0f)
        qb = -qb;
    Quaternionf r(qa.x + (qb.x - qa.x) * t, qa.y + (qb.y - qa.y) * t, qa.z + (qb.z - qa.z) * t, qa.w + (qb.w - qa.w) * t);
    float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    WriteRotation(result, Quaternionf(r.x / length, r.y / length, r.z / length, r.w / length));
}

void FromEulerRad(const Vector3ABI* euler, QuaternionABI* result)
{
    WriteRotation(result, EulerToQuaternion(ReadVector(euler), kOrderZXY));
}

void ToEuler(const QuaternionABI* rotation, Vector3ABI* result)
{
    Quaternionf q = ReadRotation(rotation);
    float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = length < 0.00001f ? Quaternionf::identity() : Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
    *result = std::bit_cast<Vector3ABI>(QuaternionToEuler(q, kOrderZXY));
}

void AngleAxis(float angleDegrees, const Vector3ABI* axis, QuaternionABI* result)
{
    Vector3f v = ReadVector(axis);
    float length = Magnitude(v);
    if (!(length > 0.000001f))
    {
        WriteRotation(result, Quaternionf::identity());
        return;
    }
    float half = angleDegrees / 360.0f * 2.0f * 3.1415927f * 0.5f;
    float s = std::sin(half) / length;
    WriteRotation(result, Quaternionf(v.x * s, v.y * s, v.z * s, std::cos(half)));
}

void LookRotation(const Vector3ABI* forward, const Vector3ABI* upwards, QuaternionABI* result)
{
    Quaternionf q = Quaternionf::identity();
    Vector3f view = ReadVector(forward);
    if (!LookRotationToQuaternion(view, ReadVector(upwards), q))
    {
        float length = Magnitude(view);
        if (length > 0.00001f)
        {
            Matrix3x3f m;
            FromToRotationMatrix(Vector3f(0.0f, 0.0f, 1.0f), view / length, m);
            q = MatrixToQuaternion(m);
        }
        else
            DebugStringToFile("Look rotation viewing vector is zero", __FILE__, __LINE__, kLog);
    }
    WriteRotation(result, q);
}

void TRS(const Vector3ABI* translation, const QuaternionABI* rotation, const Vector3ABI* scale, Matrix4x4ABI* result)
{
    Matrix4x4f m;
    m.SetTRS(ReadVector(translation), ReadRotation(rotation), ReadVector(scale));
    std::memcpy(result->m, m.m_Data, sizeof(result->m));
}

// Hash128 and PropertyName

System::String* Hash128ToString(const Hash128ABI* hash)
{
    static const char kHexDigits[] = "0123456789abcdef";
    char text[33];
    for (int i = 0; i < 16; ++i)
    {
        text[2 * i] = kHexDigits[hash->bytes[i] >> 4];
        text[2 * i + 1] = kHexDigits[hash->bytes[i] & 15];
    }
    text[32] = '\0';
    return NewManagedString(text);
}

void PropertyNameFromStringCall(ManagedStringRef name, int32_t* result)
{
    *result = PropertyNameFromString(reinterpret_cast<const uint16_t*>(name.Chars()), name.Length());
}

// AnimationCurve

AnimationCurve& SelfCurve(System::Object* self)
{
    return GetWrapperSelf<AnimationCurve>(self);
}

void AssignCurveKeys(AnimationCurve& curve, System::Object* keys)
{
    ManagedArrayView<Keyframe> view(reinterpret_cast<System::ArrayBase*>(keys));
    curve.Assign(view.begin(), view.end());
    curve.InvalidateCache();
}

void* CurveCreate(System::Object* keys)
{
    AnimationCurve* curve = REDER_NEW(AnimationCurve, kMemAnimation)(kMemAnimation);
    AssignCurveKeys(*curve, keys);
    return curve;
}

void CurveDestroy(void* curve)
{
    REDER_DELETE(static_cast<AnimationCurve*>(curve), kMemAnimation);
}

bool CurveEquals(System::Object* self, void* other)
{
    AnimationCurve& curve = SelfCurve(self);
    if (&curve == other)
        return true;
    return other != nullptr && curve == *static_cast<AnimationCurve*>(other);
}

float CurveEvaluate(System::Object* self, float time) { return SelfCurve(self).Evaluate(time); }
int32_t AddKeySmoothTangents(System::Object* self, float time, float value) { return SelfCurve(self).AddKeySmooth(time, value); }
int32_t CurveAddKey(System::Object* self, const KeyframeABI* key) { return SelfCurve(self).AddKey(std::bit_cast<Keyframe>(*key)); }
int32_t CurveGetLength(System::Object* self) { return SelfCurve(self).GetKeyCount(); }
void CurveSetKeys(System::Object* self, System::Object* keys) { AssignCurveKeys(SelfCurve(self), keys); }

System::Object* CurveGetKeys(System::Object* self)
{
    return reinterpret_cast<System::Object*>(KeyframeArrayToManaged(SelfCurve(self).GetKeys()));
}

int32_t GetPreInfinity(System::Object* self) { return SelfCurve(self).GetPreWrapMode(); }
void SetPreInfinity(System::Object* self, int32_t mode) { SelfCurve(self).SetPreWrapMode(mode); }
int32_t GetPostInfinity(System::Object* self) { return SelfCurve(self).GetPostWrapMode(); }
void SetPostInfinity(System::Object* self, int32_t mode) { SelfCurve(self).SetPostWrapMode(mode); }

// Gradient

Gradient& SelfGradient(System::Object* self)
{
    return GetWrapperSelf<Gradient>(self);
}

void* GradientInit()
{
    return CreateGradientForScripts();
}

void GradientCleanup(System::Object* self)
{
    DestroyGradientForScripts(&SelfGradient(self));
}

bool GradientEquals(System::Object* self, void* other)
{
    return GradientsEqualForScripts(&SelfGradient(self), static_cast<const Gradient*>(other));
}

void GradientEvaluate(System::Object* self, float time, ColorABI* result)
{
    *result = std::bit_cast<ColorABI>(SelfGradient(self).Evaluate(time));
}
} // namespace math_bindings

void RegisterQuaternionInternalCalls()
{
    using namespace math_bindings;
    RegisterInternalCall<Quaternion_FromToRotation_Injected>(&FromToRotation);
    RegisterInternalCall<Quaternion_Inverse_Injected>(&Inverse);
    RegisterInternalCall<Quaternion_Lerp_Injected>(&Lerp);
    RegisterInternalCall<Quaternion_Internal_FromEulerRad_Injected>(&FromEulerRad);
    RegisterInternalCall<Quaternion_Internal_ToEulerRad_Injected>(&ToEuler);
    RegisterInternalCall<Quaternion_AngleAxis_Injected>(&AngleAxis);
    RegisterInternalCall<Quaternion_LookRotation_Injected>(&LookRotation);
}

void RegisterMatrix4x4InternalCalls()
{
    using namespace math_bindings;
    RegisterInternalCall<Matrix4x4_TRS_Injected>(&TRS);
}

void RegisterHash128InternalCalls()
{
    using namespace math_bindings;
    RegisterInternalCall<Hash128_Internal_Hash128ToString_Injected>(&Hash128ToString);
    RegisterInternalCall<PropertyNameUtils_PropertyNameFromString_Injected>(&PropertyNameFromStringCall);
}

void RegisterAnimationCurveInternalCalls()
{
    using namespace math_bindings;
    RegisterInternalCall<AnimationCurve_Internal_Create>(&CurveCreate);
    RegisterInternalCall<AnimationCurve_Internal_Destroy>(&CurveDestroy);
    RegisterInternalCall<AnimationCurve_Internal_Equals>(&CurveEquals);
    RegisterInternalCall<AnimationCurve_Evaluate>(&CurveEvaluate);
    RegisterInternalCall<AnimationCurve_AddKey>(&AddKeySmoothTangents);
    RegisterInternalCall<AnimationCurve_AddKey_Internal_Injected>(&CurveAddKey);
    RegisterInternalCall<AnimationCurve_get_length>(&CurveGetLength);
    RegisterInternalCall<AnimationCurve_SetKeys>(&CurveSetKeys);
    RegisterInternalCall<AnimationCurve_GetKeys>(&CurveGetKeys);
    RegisterInternalCall<AnimationCurve_get_preWrapMode>(&GetPreInfinity);
    RegisterInternalCall<AnimationCurve_set_preWrapMode>(&SetPreInfinity);
    RegisterInternalCall<AnimationCurve_get_postWrapMode>(&GetPostInfinity);
    RegisterInternalCall<AnimationCurve_set_postWrapMode>(&SetPostInfinity);
}

void RegisterGradientInternalCalls()
{
    using namespace math_bindings;
    RegisterInternalCall<Gradient_Init>(&GradientInit);
    RegisterInternalCall<Gradient_Cleanup>(&GradientCleanup);
    RegisterInternalCall<Gradient_Internal_Equals>(&GradientEquals);
    RegisterInternalCall<Gradient_Evaluate_Injected>(&GradientEvaluate);
}
