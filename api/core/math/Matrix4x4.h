// RederEngine.Matrix4x4: sixteen floats stored column by column, the engine's own layout, so a
// matrix crosses to native code by pointer. eRC is row R, column C; its flat index is R + 4 * C.
// Composition from translation, rotation and scale is an internal call; the rest is computed here.
#pragma once
#include <cstdint>
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector4.h"

namespace RederEngine
{
struct Matrix4x4
{
    float e00, e10, e20, e30;
    float e01, e11, e21, e31;
    float e02, e12, e22, e32;
    float e03, e13, e23, e33;

    struct Statics;
    static ManagedClass* ClassOf() { return Boxed<Matrix4x4>::ClassOf(); }

    void ctor(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3);

    // System.IndexOutOfRangeException outside 0 to 15 (also for a row and column that compute one).
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    void set_Item(int32_t row, int32_t column, float value);
    // System.IndexOutOfRangeException outside 0 to 3.
    Vector4 GetColumn(int32_t index) const;
    Vector4 GetRow(int32_t index) const;
    void SetColumn(int32_t index, Vector4 column);

    // Divides by w without testing it: w = 0 gives infinities or NaN.
    Vector3 TransformPointProjective(Vector3 point) const;
    Vector3 TransformPointAffine(Vector3 point) const;

    static Matrix4x4 op_Multiply(const Matrix4x4& left, const Matrix4x4& right);
    static Matrix4x4 ScaleMatrix(Vector3 scale);
    static Matrix4x4 get_identity();
    static Matrix4x4 TRS(Vector3 translation, Quaternion rotation, Vector3 scale);

    bool Equals(Ref<System::Object> other) const;
    bool Equals(const Matrix4x4& other) const;
    int32_t GetHashCode() const;
    Ref<System::String> ToString() const;
};
static_assert(sizeof(Matrix4x4) == 64);

struct Matrix4x4::Statics
{
    Matrix4x4 ZeroMatrix;
    Matrix4x4 IdentityMatrix;
    static void cctor(Statics& statics);
};

inline Matrix4x4 operator*(const Matrix4x4& left, const Matrix4x4& right) { return Matrix4x4::op_Multiply(left, right); }
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Matrix4x4);
