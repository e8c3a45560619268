#include "game/characters/pose/PoseKey.h"

#include <cmath>

using RederEngine::Matrix4x4;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kPoseDegToRad = 0.017453292f;

float PoseLerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

Pose PoseLerpAll(const Pose& a, const Pose& b, float t)
{
    return {{PoseLerp(a.position.x, b.position.x, t), PoseLerp(a.position.y, b.position.y, t), PoseLerp(a.position.z, b.position.z, t)},
            {PoseLerp(a.scale.x, b.scale.x, t), PoseLerp(a.scale.y, b.scale.y, t)},
            PoseLerp(a.rotation, b.rotation, t),
            PoseLerp(a.skew, b.skew, t)};
}
} // namespace

void Pose::WriteAffine(Pose pose, Matrix4x4& m)
{
    const float r = pose.rotation * kPoseDegToRad;
    const float k = pose.skew * kPoseDegToRad;
    const float cr = std::cos(r), sr = std::sin(r), ck = std::cos(k), sk = std::sin(k);
    m.e00 = cr * pose.scale.x;
    m.e10 = sr * pose.scale.x;
    m.e01 = pose.scale.y * (sk * cr - ck * sr);
    m.e11 = pose.scale.y * (ck * cr + sk * sr);
    m.e03 = pose.position.x;
    m.e13 = pose.position.y;
    m.e23 = pose.position.z;
}

Matrix4x4 Pose::ToMatrix() const
{
    Matrix4x4 m = Matrix4x4::get_identity();
    WriteAffine(*this, m);
    return m;
}

Pose Pose::Lerp(Pose other, float t) const
{
    return PoseLerpAll(*this, other, t);
}

Pose Pose::Lerp(Ref<PoseKey> a, Pose b, float t)
{
    return PoseLerpAll(a->get_Pose(), b, t);
}

void Pose::LerpInto(Pose& result, Ref<PoseKey> a, Ref<PoseKey> b, float t)
{
    result = PoseLerpAll(a->get_Pose(), b->get_Pose(), t);
}

void Pose::MoveToward(Pose& pose, Ref<PoseKey> key, float t)
{
    pose = PoseLerpAll(pose, key->get_Pose(), t);
}

void Pose::LerpOver(Pose a, Pose& b, float t)
{
    b = PoseLerpAll(a, b, t);
}

void Pose::LerpInPlace(Pose& a, Pose b, float t)
{
    a = PoseLerpAll(a, b, t);
}

void PoseKey::CopyFrom(Pose pose)
{
    position = pose.position;
    scale = pose.scale;
    rotation = pose.rotation;
    skew = pose.skew;
}

Pose PoseKey::Lerp(Ref<PoseKey> a, Ref<PoseKey> b, float t)
{
    return PoseLerpAll(a->get_Pose(), b->get_Pose(), t);
}

Matrix4x4& MatrixLerp::LerpAffine(Matrix4x4& a, const Matrix4x4& b, float t)
{
    a.e00 = Lerp(a.e00, b.e00, t);
    a.e10 = Lerp(a.e10, b.e10, t);
    a.e01 = Lerp(a.e01, b.e01, t);
    a.e11 = Lerp(a.e11, b.e11, t);
    a.e03 = Lerp(a.e03, b.e03, t);
    a.e13 = Lerp(a.e13, b.e13, t);
    return a;
}

Matrix4x4& MatrixLerp::LerpAffineScaled(Matrix4x4& a, const Matrix4x4& b, float t, float k)
{
    LerpAffine(a, b, t);
    a.e00 *= k;
    a.e10 *= k;
    a.e01 *= k;
    a.e11 *= k;
    return a;
}

void MatrixLerp::LerpAffineInto(Matrix4x4& r, const Matrix4x4& a, const Matrix4x4& b, float t, float k)
{
    r.e00 = Lerp(a.e00, b.e00, t) * k;
    r.e10 = Lerp(a.e10, b.e10, t) * k;
    r.e01 = Lerp(a.e01, b.e01, t) * k;
    r.e11 = Lerp(a.e11, b.e11, t) * k;
    r.e03 = Lerp(a.e03, b.e03, t);
    r.e13 = Lerp(a.e13, b.e13, t);
    r.e23 = a.e23;
}

REDER_VALUE_TYPE_BEGIN(Pose, "", "Pose")
    REDER_FIELD(position);
    REDER_FIELD(scale);
    REDER_FIELD(rotation);
    REDER_FIELD(skew);
    REDER_METHOD(get_position);
    REDER_METHOD(set_position);
    REDER_METHOD(get_scale);
    REDER_METHOD(set_scale);
    REDER_METHOD(get_rotation);
    REDER_METHOD(set_rotation);
    REDER_METHOD(get_skew);
    REDER_METHOD(set_skew);
    REDER_METHOD(ScaleVector);
    REDER_METHOD(ToMatrix);
    REDER_METHOD_SIGNATURE(Lerp, Pose(Pose, float) const);
    REDER_STATIC_METHOD_SIGNATURE(Lerp, Pose(Ref<PoseKey>, Pose, float));
    REDER_METHOD(LerpInto);
    REDER_METHOD(MoveToward);
    REDER_METHOD(LerpOver);
    REDER_METHOD(LerpInPlace);
    REDER_METHOD(WriteAffine);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(PoseKey, "", "PoseKey")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(position);
    REDER_FIELD(scale);
    REDER_FIELD(rotation);
    REDER_FIELD(skew);
    REDER_METHOD(get_position);
    REDER_METHOD(set_position);
    REDER_METHOD(get_scale);
    REDER_METHOD(set_scale);
    REDER_METHOD(get_rotation);
    REDER_METHOD(set_rotation);
    REDER_METHOD(get_skew);
    REDER_METHOD(set_skew);
    REDER_METHOD(ScaleVector);
    REDER_METHOD(get_Pose);
    REDER_METHOD(CopyTo);
    REDER_METHOD(CopyFrom);
    REDER_METHOD(ToMatrix);
    REDER_METHOD(Lerp);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseKeyPair, "", "PoseKeyPair")
    REDER_FIELD(first);
    REDER_FIELD(second);
    REDER_CONSTRUCTOR(void(Ref<PoseKey>, Ref<PoseKey>));
    REDER_METHOD(ToMatrix);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MatrixLerp, "", "MatrixLerp")
    REDER_METHOD(Lerp);
    REDER_METHOD(LerpAffine);
    REDER_METHOD(LerpAffineScaled);
    REDER_METHOD(LerpAffineInto);
REDER_CLASS_END()
