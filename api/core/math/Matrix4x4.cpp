#include "api/core/math/Matrix4x4.h"

#include <array>
#include <bit>
#include "api/core/math/RederString.h"
#include "api/core/math/ValueEquality.h"
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(Matrix4x4) == sizeof(icall::Matrix4x4ABI), "passed by pointer to the engine");

namespace
{
using Elements = std::array<float, 16>;

Elements ElementsOf(const Matrix4x4& matrix) { return std::bit_cast<Elements>(matrix); }

void CheckFlatIndex(int32_t index)
{
    if (static_cast<uint32_t>(index) > 15u)
        ThrowNew<System::IndexOutOfRangeException>(Str("Invalid matrix index!"));
}
} // namespace

void Matrix4x4::Statics::cctor(Statics& statics)
{
    statics.ZeroMatrix = {};
    statics.IdentityMatrix = {};
    statics.IdentityMatrix.e00 = statics.IdentityMatrix.e11 = statics.IdentityMatrix.e22 = statics.IdentityMatrix.e33 = 1.0f;
}

void Matrix4x4::ctor(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
{
    *this = {column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
             column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w};
}

float Matrix4x4::get_Item(int32_t index) const
{
    CheckFlatIndex(index);
    return ElementsOf(*this)[static_cast<size_t>(index)];
}

void Matrix4x4::set_Item(int32_t index, float value)
{
    CheckFlatIndex(index);
    Elements elements = ElementsOf(*this);
    elements[static_cast<size_t>(index)] = value;
    *this = std::bit_cast<Matrix4x4>(elements);
}

void Matrix4x4::set_Item(int32_t row, int32_t column, float value)
{
    // Computed in unsigned so that far-off arguments cannot overflow into a valid index.
    set_Item(static_cast<int32_t>(static_cast<uint32_t>(row) + 4u * static_cast<uint32_t>(column)), value);
}

Vector4 Matrix4x4::GetColumn(int32_t index) const
{
    if (static_cast<uint32_t>(index) > 3u)
        ThrowNew<System::IndexOutOfRangeException>(Str("Invalid column index!"));
    const Elements e = ElementsOf(*this);
    const size_t i = static_cast<size_t>(index) * 4;
    return {e[i], e[i + 1], e[i + 2], e[i + 3]};
}

Vector4 Matrix4x4::GetRow(int32_t index) const
{
    if (static_cast<uint32_t>(index) > 3u)
        ThrowNew<System::IndexOutOfRangeException>(Str("Invalid row index!"));
    const Elements e = ElementsOf(*this);
    const size_t i = static_cast<size_t>(index);
    return {e[i], e[i + 4], e[i + 8], e[i + 12]};
}

void Matrix4x4::SetColumn(int32_t index, Vector4 column)
{
    const int32_t first = static_cast<int32_t>(4u * static_cast<uint32_t>(index));
    set_Item(first, column.x);
    set_Item(first + 1, column.y);
    set_Item(first + 2, column.z);
    set_Item(first + 3, column.w);
}

Vector3 Matrix4x4::TransformPointProjective(Vector3 p) const
{
    const float x = e03 + ((e00 * p.x + e01 * p.y) + e02 * p.z);
    const float y = e13 + ((e10 * p.x + e11 * p.y) + e12 * p.z);
    const float z = e23 + ((e20 * p.x + e21 * p.y) + e22 * p.z);
    const float w = e33 + ((p.x * e30 + p.y * e31) + p.z * e32);
    const float k = 1.0f / w;
    return {x * k, y * k, z * k};
}

Vector3 Matrix4x4::TransformPointAffine(Vector3 p) const
{
    return {e03 + ((e00 * p.x + e01 * p.y) + e02 * p.z), e13 + ((e10 * p.x + e11 * p.y) + e12 * p.z), e23 + ((e20 * p.x + e21 * p.y) + e22 * p.z)};
}

Matrix4x4 Matrix4x4::op_Multiply(const Matrix4x4& left, const Matrix4x4& right)
{
    const Elements l = ElementsOf(left);
    const Elements r = ElementsOf(right);
    Elements result;
    for (size_t column = 0; column < 4; ++column)
    {
        const float* weights = &r[column * 4];
        for (size_t row = 0; row < 4; ++row)
            result[column * 4 + row] = ((l[row] * weights[0] + l[4 + row] * weights[1]) + l[8 + row] * weights[2]) + l[12 + row] * weights[3];
    }
    return std::bit_cast<Matrix4x4>(result);
}

Matrix4x4 Matrix4x4::ScaleMatrix(Vector3 scale)
{
    Matrix4x4 matrix{};
    matrix.e00 = scale.x;
    matrix.e11 = scale.y;
    matrix.e22 = scale.z;
    matrix.e33 = 1.0f;
    return matrix;
}

Matrix4x4 Matrix4x4::get_identity()
{
    return StaticsOf<Matrix4x4>().IdentityMatrix;
}

Matrix4x4 Matrix4x4::TRS(Vector3 translation, Quaternion rotation, Vector3 scale)
{
    const auto translationArgument = std::bit_cast<icall::Vector3ABI>(translation);
    const auto rotationArgument = std::bit_cast<icall::QuaternionABI>(rotation);
    const auto scaleArgument = std::bit_cast<icall::Vector3ABI>(scale);
    icall::Matrix4x4ABI result{};
    InternalCall<icall::Matrix4x4_TRS_Injected>()(&translationArgument, &rotationArgument, &scaleArgument, &result);
    return std::bit_cast<Matrix4x4>(result);
}

bool Matrix4x4::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != ClassOf())
        return false;
    return Equals(Unbox<Matrix4x4>(other));
}

bool Matrix4x4::Equals(const Matrix4x4& other) const
{
    for (int32_t column = 0; column < 4; ++column)
        if (!GetColumn(column).Equals(other.GetColumn(column)))
            return false;
    return true;
}

int32_t Matrix4x4::GetHashCode() const
{
    return CombineHashes(GetColumn(0).GetHashCode(), GetColumn(1).GetHashCode(), GetColumn(2).GetHashCode(), GetColumn(3).GetHashCode());
}

Ref<System::String> Matrix4x4::ToString() const
{
    const char* format = "{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
                         "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n";
    return RederString::Format(format, {Box(e00), Box(e01), Box(e02), Box(e03), Box(e10), Box(e11), Box(e12), Box(e13),
                                        Box(e20), Box(e21), Box(e22), Box(e23), Box(e30), Box(e31), Box(e32), Box(e33)});
}
} // namespace RederEngine

using RederEngine::Matrix4x4;
REDER_VALUE_TYPE_BEGIN(Matrix4x4, "RederEngine", "Matrix4x4")
    d.PointerFree();
    REDER_FIELD(e00);
    REDER_FIELD(e10);
    REDER_FIELD(e20);
    REDER_FIELD(e30);
    REDER_FIELD(e01);
    REDER_FIELD(e11);
    REDER_FIELD(e21);
    REDER_FIELD(e31);
    REDER_FIELD(e02);
    REDER_FIELD(e12);
    REDER_FIELD(e22);
    REDER_FIELD(e32);
    REDER_FIELD(e03);
    REDER_FIELD(e13);
    REDER_FIELD(e23);
    REDER_FIELD(e33);
    REDER_STATICS();
    REDER_STATIC_FIELD(ZeroMatrix);
    REDER_STATIC_FIELD(IdentityMatrix);
    REDER_CONSTRUCTOR(void(RederEngine::Vector4, RederEngine::Vector4, RederEngine::Vector4, RederEngine::Vector4));
    REDER_METHOD(get_Item);
    REDER_METHOD_SIGNATURE(set_Item, void(int32_t, float));
    REDER_METHOD_SIGNATURE(set_Item, void(int32_t, int32_t, float));
    REDER_METHOD(GetColumn);
    REDER_METHOD(GetRow);
    REDER_METHOD(SetColumn);
    REDER_METHOD(TransformPointProjective);
    REDER_METHOD(TransformPointAffine);
    REDER_METHOD(op_Multiply);
    REDER_METHOD(ScaleMatrix);
    REDER_METHOD(get_identity);
    REDER_METHOD(TRS);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD_SIGNATURE(Equals, bool(const Matrix4x4&) const);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(ToString);
    REDER_INTERNAL_CALL_SITE(icall::Matrix4x4_TRS_Injected);
REDER_VALUE_TYPE_END()
