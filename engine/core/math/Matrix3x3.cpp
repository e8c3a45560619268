#include "engine/core/math/Matrix3x3.h"
#include <cmath>
#include "engine/core/math/Matrix4x4.h"

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = Matrix3x3f();
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    for (int row = 0; row < 3; ++row)
        for (int column = row + 1; column < 3; ++column)
        {
            float t = Get(row, column);
            Get(row, column) = Get(column, row);
            Get(column, row) = t;
        }
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f r;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            r.Get(row, column) = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) + a.Get(row, 2) * b.Get(2, column);
    return r;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& b)
{
    *this = *this * b;
    return *this;
}

float Matrix3x3f::GetDeterminant() const
{
    const Matrix3x3f& m = *this;
    return m.Get(0, 0) * m.Get(1, 1) * m.Get(2, 2) + m.Get(0, 1) * m.Get(1, 2) * m.Get(2, 0) + m.Get(0, 2) * m.Get(1, 0) * m.Get(2, 1) -
           m.Get(2, 0) * m.Get(1, 1) * m.Get(0, 2) - m.Get(2, 2) * m.Get(0, 1) * m.Get(1, 0) - m.Get(0, 0) * m.Get(1, 2) * m.Get(2, 1);
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    bool inverted = Matrix4x4f::Invert(m, m);
    *this = Matrix3x3f(m);
    return inverted;
}

bool Matrix3x3f::InvertTranspose()
{
    bool inverted = Invert();
    Transpose();
    return inverted;
}

bool CompareApproximately(const Matrix3x3f& a, const Matrix3x3f& b, float epsilon)
{
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= epsilon))
            return false;
    return true;
}
