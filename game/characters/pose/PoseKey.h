// The seven numbers that place a pose element at a frame (a position with depth, a two-axis scale,
// a rotation and a skew, angles in degrees), as the stored PoseKey and the value Pose, with the
// interpolation and matrix rules every pose player shares. Angles interpolate as plain numbers.
#pragma once
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ClassRegistration.h"

class PoseKey;

struct Pose
{
    RederEngine::Vector3 position;
    RederEngine::Vector2 scale;
    float rotation;
    float skew;

    RederEngine::Vector3 get_position() const { return position; }
    void set_position(RederEngine::Vector3 value) { position = value; }
    RederEngine::Vector2 get_scale() const { return scale; }
    void set_scale(RederEngine::Vector2 value) { scale = value; }
    float get_rotation() const { return rotation; }
    void set_rotation(float value) { rotation = value; }
    float get_skew() const { return skew; }
    void set_skew(float value) { skew = value; }
    // The z component repeats the x scale.
    RederEngine::Vector3 ScaleVector() const { return {scale.x, scale.y, scale.x}; }
    RederEngine::Matrix4x4 ToMatrix() const;
    Pose Lerp(Pose other, float t) const;
    static Pose Lerp(Ref<PoseKey> a, Pose b, float t);
    static void LerpInto(Pose& result, Ref<PoseKey> a, Ref<PoseKey> b, float t);
    static void MoveToward(Pose& pose, Ref<PoseKey> key, float t);
    static void LerpOver(Pose a, Pose& b, float t);
    static void LerpInPlace(Pose& a, Pose b, float t);
    // The affine entries (rotation, skew and scale, and the translation with depth) into r.
    static void WriteAffine(Pose pose, RederEngine::Matrix4x4& r);
};
REDER_VALUE_TYPE(Pose);

class PoseKey final : public System::Object
{
    REDER_CLASS(PoseKey, System::Object);

    RederEngine::Vector3 get_position() const { return position; }
    void set_position(RederEngine::Vector3 value) { position = value; }
    RederEngine::Vector2 get_scale() const { return scale; }
    void set_scale(RederEngine::Vector2 value) { scale = value; }
    float get_rotation() const { return rotation; }
    void set_rotation(float value) { rotation = value; }
    float get_skew() const { return skew; }
    void set_skew(float value) { skew = value; }
    RederEngine::Vector3 ScaleVector() const { return {scale.x, scale.y, scale.x}; }
    Pose get_Pose() const { return {position, scale, rotation, skew}; }
    void CopyTo(Pose& pose) const { pose = get_Pose(); }
    void CopyFrom(Pose pose);
    RederEngine::Matrix4x4 ToMatrix() const { return get_Pose().ToMatrix(); }
    static Pose Lerp(Ref<PoseKey> a, Ref<PoseKey> b, float t);

    RederEngine::Vector3 position;
    RederEngine::Vector2 scale;
    float rotation;
    float skew;
};

class PoseKeyPair final : public System::Object
{
    REDER_CLASS(PoseKeyPair, System::Object);
    void ctor(Ref<PoseKey> a, Ref<PoseKey> b)
    {
        first = a;
        second = b;
    }
    RederEngine::Matrix4x4 ToMatrix(float t) { return PoseKey::Lerp(first, second, t).ToMatrix(); }

    Ref<PoseKey> first;
    Ref<PoseKey> second;
};

// Interpolation of the six affine entries (m00, m10, m01, m11, m03, m13) of 2D transforms.
class MatrixLerp final : public System::Object
{
    REDER_CLASS(MatrixLerp, System::Object);
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static RederEngine::Matrix4x4& LerpAffine(RederEngine::Matrix4x4& a, const RederEngine::Matrix4x4& b, float t);
    // As LerpAffine, then the four axis entries (not the translation) times k.
    static RederEngine::Matrix4x4& LerpAffineScaled(RederEngine::Matrix4x4& a, const RederEngine::Matrix4x4& b, float t, float k);
    static void LerpAffineInto(RederEngine::Matrix4x4& r, const RederEngine::Matrix4x4& a, const RederEngine::Matrix4x4& b, float t, float k);
};
