#include "engine/physics2d/solver/SolverMath.h"

p2Vector2 p2Matrix22::SolveFor(p2Vector2 b) const
{
    float det = ex.x * ey.y - ey.x * ex.y;
    if (det != 0.0f)
        det = 1.0f / det;
    return {det * (ey.y * b.x - ey.x * b.y), det * (ex.x * b.y - ex.y * b.x)};
}

p2Vector3 p2Matrix33::SolveFor(const p2Vector3& b) const
{
    float det = Dot(ex, Cross(ey, ez));
    if (det != 0.0f)
        det = 1.0f / det;
    return {det * Dot(b, Cross(ey, ez)), det * Dot(ex, Cross(b, ez)), det * Dot(ex, Cross(ey, b))};
}

p2Vector2 p2Matrix33::SolveUpperFor(p2Vector2 b) const
{
    float det = ex.x * ey.y - ey.x * ex.y;
    if (det != 0.0f)
        det = 1.0f / det;
    return {det * (ey.y * b.x - ey.x * b.y), det * (ex.x * b.y - ex.y * b.x)};
}

p2Matrix33 p2Matrix33::InvertUpper() const
{
    float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
    float det = a * d - b * c;
    if (det != 0.0f)
        det = 1.0f / det;
    p2Matrix33 m{};
    m.ex.x = det * d;
    m.ey.x = -det * b;
    m.ex.y = -det * c;
    m.ey.y = det * a;
    return m;
}

p2Matrix33 p2Matrix33::InvertSymmetric() const
{
    float det = Dot(ex, Cross(ey, ez));
    if (det != 0.0f)
        det = 1.0f / det;
    float a11 = ex.x, a12 = ey.x, a13 = ez.x;
    float a22 = ey.y, a23 = ez.y;
    float a33 = ez.z;
    p2Matrix33 m;
    m.ex.x = det * (a22 * a33 - a23 * a23);
    m.ex.y = det * (a13 * a23 - a12 * a33);
    m.ex.z = det * (a12 * a23 - a13 * a22);
    m.ey.x = m.ex.y;
    m.ey.y = det * (a11 * a33 - a13 * a13);
    m.ey.z = det * (a13 * a12 - a11 * a23);
    m.ez.x = m.ex.z;
    m.ez.y = m.ey.z;
    m.ez.z = det * (a11 * a22 - a12 * a12);
    return m;
}

p2Pose p2SweptPose::PoseAt(float beta) const
{
    p2Pose pose;
    pose.p = (1.0f - beta) * c0 + beta * c;
    float angle = (1.0f - beta) * a0 + beta * a;
    pose.q = p2Rotation::FromAngle(angle);
    pose.p -= Rotate(pose.q, localCenter);
    return pose;
}

void p2SweptPose::AdvanceTo(float alpha)
{
    float beta = (alpha - alpha0) / (1.0f - alpha0);
    c0 += beta * (c - c0);
    a0 += beta * (a - a0);
    alpha0 = alpha;
}

void p2SweptPose::WrapAngles()
{
    float d = std::floor(a0 * p2InvTwoPi) * p2TwoPi;
    a0 -= d;
    a -= d;
}

void p2WorldContactManifold::Compute(const p2ContactManifold& manifold, const p2Pose& poseA, float radiusA,
                                     const p2Pose& poseB, float radiusB)
{
    if (manifold.pointCount == 0)
        return;
    switch (manifold.kind)
    {
    case p2ContactManifold::Circles:
    {
        normal = {1.0f, 0.0f};
        p2Vector2 pointA = Apply(poseA, manifold.localPoint);
        p2Vector2 pointB = Apply(poseB, manifold.points[0].localPoint);
        if (DistanceSquared(pointA, pointB) > p2EpsilonSquared)
            normal = Normalized(pointB - pointA);
        p2Vector2 cA = pointA + radiusA * normal;
        p2Vector2 cB = pointB - radiusB * normal;
        points[0] = 0.5f * (cA + cB);
        separations[0] = Dot(cB - cA, normal);
        break;
    }
    case p2ContactManifold::FaceA:
    {
        normal = Rotate(poseA.q, manifold.localNormal);
        p2Vector2 planePoint = Apply(poseA, manifold.localPoint);
        for (int i = 0; i < manifold.pointCount; ++i)
        {
            p2Vector2 clip = Apply(poseB, manifold.points[i].localPoint);
            p2Vector2 cA = clip + (radiusA - Dot(clip - planePoint, normal)) * normal;
            p2Vector2 cB = clip - radiusB * normal;
            points[i] = 0.5f * (cA + cB);
            separations[i] = Dot(cB - cA, normal);
        }
        break;
    }
    case p2ContactManifold::FaceB:
    {
        normal = Rotate(poseB.q, manifold.localNormal);
        p2Vector2 planePoint = Apply(poseB, manifold.localPoint);
        for (int i = 0; i < manifold.pointCount; ++i)
        {
            p2Vector2 clip = Apply(poseA, manifold.points[i].localPoint);
            p2Vector2 cB = clip + (radiusB - Dot(clip - planePoint, normal)) * normal;
            p2Vector2 cA = clip - radiusA * normal;
            points[i] = 0.5f * (cA + cB);
            separations[i] = Dot(cA - cB, normal);
        }
        normal = -normal;
        break;
    }
    default:
        break;
    }
}
