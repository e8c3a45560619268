// Four-component float vector.
#pragma once
#include <cmath>
#include "engine/core/math/Vector3.h"

struct Vector4f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Vector4f() = default;
    constexpr Vector4f(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4f(const Vector3f& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    friend Vector4f operator+(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
    friend Vector4f operator-(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
    friend Vector4f operator-(const Vector4f& a) { return Vector4f(-a.x, -a.y, -a.z, -a.w); }
    friend Vector4f operator*(const Vector4f& a, float s) { return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s); }
    friend Vector4f operator*(float s, const Vector4f& a) { return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s); }
    friend Vector4f operator/(const Vector4f& a, float s) { return Vector4f(a.x / s, a.y / s, a.z / s, a.w / s); }
    friend bool operator==(const Vector4f& a, const Vector4f& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
    friend bool operator!=(const Vector4f& a, const Vector4f& b) { return !(a == b); }

    static const char* GetTypeString() { return "Vector4f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

inline float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline Vector3f ToVector3(const Vector4f& v) { return Vector3f(v.x, v.y, v.z); }
inline bool CompareApproximately(const Vector4f& a, const Vector4f& b, float epsilon = 0.000001f)
{
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon && std::fabs(a.z - b.z) <= epsilon &&
           std::fabs(a.w - b.w) <= epsilon;
}
