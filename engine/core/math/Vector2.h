// Two-component float vector.
#pragma once
#include <cmath>

struct Vector2f
{
    float x = 0.0f;
    float y = 0.0f;

    Vector2f() = default;
    constexpr Vector2f(float x_, float y_) : x(x_), y(y_) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }

    friend Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
    friend Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
    friend Vector2f operator-(const Vector2f& a) { return Vector2f(-a.x, -a.y); }
    friend Vector2f operator*(const Vector2f& a, float s) { return Vector2f(a.x * s, a.y * s); }
    friend Vector2f operator*(float s, const Vector2f& a) { return Vector2f(a.x * s, a.y * s); }
    friend Vector2f operator/(const Vector2f& a, float s) { return Vector2f(a.x / s, a.y / s); }
    friend bool operator==(const Vector2f& a, const Vector2f& b) { return a.x == b.x && a.y == b.y; }

    static const char* GetTypeString() { return "Vector2f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
inline float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(SqrMagnitude(v)); }
inline Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
inline Vector2f Min(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y); }
inline Vector2f Max(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y); }
inline Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t) { return Vector2f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }
inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float epsilon = 0.000001f)
{
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon;
}
