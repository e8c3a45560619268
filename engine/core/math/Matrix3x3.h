// 3x3 float matrix, column-major: element (row r, column c) at index r + 3c.
#pragma once
#include "engine/core/math/Vector3.h"

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    Matrix3x3f() = default;
    // Elements given row by row.
    Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
    {
        Get(0, 0) = m00; Get(0, 1) = m01; Get(0, 2) = m02;
        Get(1, 0) = m10; Get(1, 1) = m11; Get(1, 2) = m12;
        Get(2, 0) = m20; Get(2, 1) = m21; Get(2, 2) = m22;
    }
    // The upper-left 3x3 part.
    explicit Matrix3x3f(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    Vector3f GetColumn(int column) const { return Vector3f(Get(0, column), Get(1, column), Get(2, column)); }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& Transpose();
    // M = M · b.
    Matrix3x3f& operator*=(const Matrix3x3f& b);
    // Summed in a fixed order so that every build gets the same float result.
    float GetDeterminant() const;
    // Inverts in place through the 4x4 Gauss-Jordan inverse; a singular matrix becomes all zeros.
    bool Invert();
    bool InvertTranspose();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
                        m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z,
                        m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }

    friend bool operator==(const Matrix3x3f& a, const Matrix3x3f& b)
    {
        for (int i = 0; i < 9; ++i)
            if (a.m_Data[i] != b.m_Data[i])
                return false;
        return true;
    }
};

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);
bool CompareApproximately(const Matrix3x3f& a, const Matrix3x3f& b, float epsilon);
