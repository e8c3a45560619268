// The solver's value records and numeric rules: vectors, rotations, poses, sweeps, boxes,
// mass properties and contact manifolds. Plain data, copied by value.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

inline constexpr float p2Epsilon = 1.1920929e-7f;
inline constexpr float p2EpsilonSquared = 1.4210855e-14f;
inline constexpr float p2LinearSlop = 0.005f;
inline constexpr float p2AngularSlop = 0.03490659f;
inline constexpr int p2MaxPolygonVertices = 8;
inline constexpr int p2MaxManifoldPoints = 2;
inline constexpr float p2Pi = 3.1415927f;
inline constexpr float p2TwoPi = 6.2831855f;
inline constexpr float p2InvTwoPi = 0.15915494f;
inline constexpr float p2DegreesToRadians = 0.017453292f;
inline constexpr float p2MaxFloat = 3.4028235e38f;

struct p2Vector2
{
    float x, y;

    p2Vector2 operator-() const { return {-x, -y}; }
    p2Vector2& operator+=(p2Vector2 v) { x += v.x; y += v.y; return *this; }
    p2Vector2& operator-=(p2Vector2 v) { x -= v.x; y -= v.y; return *this; }
    p2Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    float Length() const { return std::sqrt(x * x + y * y); }
    float LengthSquared() const { return x * x + y * y; }
    // Scales to unit length and returns the old length; a vector shorter than epsilon is left
    // as it is and 0 is returned, so degenerate directions never become infinities.
    float Normalize()
    {
        float length = Length();
        if (length < p2Epsilon)
            return 0.0f;
        float inv = 1.0f / length;
        x *= inv;
        y *= inv;
        return length;
    }
};

inline p2Vector2 operator+(p2Vector2 a, p2Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline p2Vector2 operator-(p2Vector2 a, p2Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline p2Vector2 operator*(float s, p2Vector2 v) { return {s * v.x, s * v.y}; }
inline bool operator==(p2Vector2 a, p2Vector2 b) { return a.x == b.x && a.y == b.y; }
inline float Dot(p2Vector2 a, p2Vector2 b) { return a.x * b.x + a.y * b.y; }
inline float Cross(p2Vector2 a, p2Vector2 b) { return a.x * b.y - a.y * b.x; }
inline p2Vector2 Cross(p2Vector2 v, float s) { return {s * v.y, -s * v.x}; }
inline p2Vector2 Cross(float s, p2Vector2 v) { return {-s * v.y, s * v.x}; }
inline float DistanceSquared(p2Vector2 a, p2Vector2 b) { return (b - a).LengthSquared(); }
inline p2Vector2 Normalized(p2Vector2 v)
{
    v.Normalize();
    return v;
}

struct p2Vector3
{
    float x, y, z;

    p2Vector3 operator-() const { return {-x, -y, -z}; }
    p2Vector3& operator+=(const p2Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    p2Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

inline p2Vector3 operator+(const p2Vector3& a, const p2Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline p2Vector3 operator-(const p2Vector3& a, const p2Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline p2Vector3 operator*(float s, const p2Vector3& v) { return {s * v.x, s * v.y, s * v.z}; }
inline float Dot(const p2Vector3& a, const p2Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline p2Vector3 Cross(const p2Vector3& a, const p2Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct p2Matrix22
{
    p2Vector2 ex, ey;

    p2Vector2 SolveFor(p2Vector2 b) const;
};

inline p2Vector2 Multiply(const p2Matrix22& m, p2Vector2 v) { return {m.ex.x * v.x + m.ey.x * v.y, m.ex.y * v.x + m.ey.y * v.y}; }

struct p2Matrix33
{
    p2Vector3 ex, ey, ez;

    p2Vector3 SolveFor(const p2Vector3& b) const;
    p2Vector2 SolveUpperFor(p2Vector2 b) const;
    p2Matrix33 InvertUpper() const;
    p2Matrix33 InvertSymmetric() const;
};

inline p2Vector3 Multiply(const p2Matrix33& m, const p2Vector3& v) { return v.x * m.ex + v.y * m.ey + v.z * m.ez; }
inline p2Vector2 MultiplyUpper(const p2Matrix33& m, p2Vector2 v)
{
    return {m.ex.x * v.x + m.ey.x * v.y, m.ex.y * v.x + m.ey.y * v.y};
}

struct p2Rotation
{
    float s, c;

    static p2Rotation FromAngle(float angle) { return {std::sin(angle), std::cos(angle)}; }
    static p2Rotation Identity() { return {0.0f, 1.0f}; }
    float GetAngle() const { return std::atan2(s, c); }
};

// A body's rotation and the angle it was taken from: a sine and cosine are taken again only
// once the angle's bits changed.
struct p2BodyRotation
{
    uint32_t angleBits;
    p2Rotation q;

    static p2BodyRotation Of(float a) { return {std::bit_cast<uint32_t>(a), p2Rotation::FromAngle(a)}; }
};

inline p2Vector2 Rotate(p2Rotation q, p2Vector2 v) { return {q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y}; }
inline p2Vector2 InvRotate(p2Rotation q, p2Vector2 v) { return {q.c * v.x + q.s * v.y, -q.s * v.x + q.c * v.y}; }

struct p2Pose
{
    p2Vector2 p;
    p2Rotation q;

    static p2Pose Identity() { return {{0.0f, 0.0f}, p2Rotation::Identity()}; }
};

inline p2Vector2 Apply(const p2Pose& pose, p2Vector2 v) { return Rotate(pose.q, v) + pose.p; }
inline p2Vector2 InvApply(const p2Pose& pose, p2Vector2 v) { return InvRotate(pose.q, v - pose.p); }
// Pose of B seen from A; inline, as the polygon routines ask for it twice per pair.
inline p2Pose RelativePose(const p2Pose& a, const p2Pose& b)
{
    p2Pose pose;
    pose.q.s = a.q.c * b.q.s - a.q.s * b.q.c;
    pose.q.c = a.q.c * b.q.c + a.q.s * b.q.s;
    pose.p = InvRotate(a.q, b.p - a.p);
    return pose;
}

struct p2SweptPose
{
    p2Vector2 localCenter;
    p2Vector2 c0, c;
    float a0, a;
    float alpha0;

    p2Pose PoseAt(float beta) const;
    void AdvanceTo(float alpha);
    void WrapAngles();
};

// std::fmin and std::fmax, a NaN giving way to the other operand, but inline: the libm calls
// were a measurable share of the bounds updates.
inline float p2MinNumber(float a, float b)
{
    return b < a || a != a ? b : a;
}
inline float p2MaxNumber(float a, float b)
{
    return b > a || a != a ? b : a;
}

struct p2Bounds
{
    p2Vector2 lowerBound, upperBound;

    // Touching boxes overlap.
    bool Overlaps(const p2Bounds& b) const
    {
        if (b.lowerBound.x - upperBound.x > 0.0f || b.lowerBound.y - upperBound.y > 0.0f)
            return false;
        if (lowerBound.x - b.upperBound.x > 0.0f || lowerBound.y - b.upperBound.y > 0.0f)
            return false;
        return true;
    }
    bool Contains(const p2Bounds& b) const
    {
        return lowerBound.x <= b.lowerBound.x && lowerBound.y <= b.lowerBound.y && b.upperBound.x <= upperBound.x &&
               b.upperBound.y <= upperBound.y;
    }
    p2Bounds Combine(const p2Bounds& b) const
    {
        return {{p2MinNumber(lowerBound.x, b.lowerBound.x), p2MinNumber(lowerBound.y, b.lowerBound.y)},
                {p2MaxNumber(upperBound.x, b.upperBound.x), p2MaxNumber(upperBound.y, b.upperBound.y)}};
    }
    float GetPerimeter() const { return 2.0f * ((upperBound.x - lowerBound.x) + (upperBound.y - lowerBound.y)); }
    p2Vector2 GetCenter() const { return 0.5f * (lowerBound + upperBound); }
    p2Vector2 GetExtents() const { return 0.5f * (upperBound - lowerBound); }
};

struct p2MassProperties
{
    float mass;
    p2Vector2 center;
    float I; // about the shape's origin, not the centroid
    float area;
};

enum p2FeatureType : uint8_t
{
    kP2FeatureVertex = 0,
    kP2FeatureFace = 1,
};

struct p2FeaturePair
{
    uint8_t indexA, indexB, typeA, typeB;

    // The four bytes read as one key: warm starting matches points by it.
    uint32_t Key() const { return uint32_t(indexA) | uint32_t(indexB) << 8 | uint32_t(typeA) << 16 | uint32_t(typeB) << 24; }
    p2FeaturePair Flipped() const { return {indexB, indexA, typeB, typeA}; }
};

struct p2ContactPoint
{
    p2Vector2 localPoint;
    float normalImpulse;
    float tangentImpulse;
    p2FeaturePair id;
};

struct p2ContactManifold
{
    enum Kind : int32_t
    {
        Circles = 0,
        FaceA = 1,
        FaceB = 2,
    };

    p2ContactPoint points[p2MaxManifoldPoints];
    p2Vector2 localNormal;
    p2Vector2 localPoint;
    int32_t kind;
    int32_t pointCount;
};

struct p2WorldContactManifold
{
    p2Vector2 normal; // from A to B
    p2Vector2 points[p2MaxManifoldPoints];
    float separations[p2MaxManifoldPoints];

    void Compute(const p2ContactManifold& manifold, const p2Pose& poseA, float radiusA, const p2Pose& poseB, float radiusB);
};

struct p2RayInput
{
    p2Vector2 p1, p2;
    float maxFraction;
};

struct p2RayHit
{
    p2Vector2 normal;
    float fraction;
};
