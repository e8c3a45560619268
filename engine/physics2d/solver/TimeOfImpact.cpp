#include "engine/physics2d/solver/TimeOfImpact.h"

namespace
{
const int32_t kMaxOuterIterations = 20;
const int32_t kMaxPushBacks = p2MaxPolygonVertices;
const int32_t kMaxRootIterations = 50;

// The separating axis between two support features, valid over the step.
struct p2ToiSeparation
{
    enum Kind
    {
        Points = 0,
        FaceOfA = 1,
        FaceOfB = 2,
    };

    const p2ConvexProxy* proxyA;
    const p2ConvexProxy* proxyB;
    p2SweptPose sweepA, sweepB;
    int32_t kind;
    p2Vector2 localPoint;
    p2Vector2 axis;

    float Initialize(const p2DistanceCache& cache, const p2ConvexProxy& a, const p2SweptPose& sa,
                     const p2ConvexProxy& b, const p2SweptPose& sb, float t1)
    {
        proxyA = &a;
        proxyB = &b;
        sweepA = sa;
        sweepB = sb;
        p2Pose poseA = sweepA.PoseAt(t1);
        p2Pose poseB = sweepB.PoseAt(t1);

        if (cache.count == 1)
        {
            kind = Points;
            p2Vector2 pointA = Apply(poseA, a.vertices[cache.indexA[0]]);
            p2Vector2 pointB = Apply(poseB, b.vertices[cache.indexB[0]]);
            axis = pointB - pointA;
            return axis.Normalize();
        }
        if (cache.indexA[0] == cache.indexA[1])
        {
            kind = FaceOfB;
            p2Vector2 b1 = b.vertices[cache.indexB[0]];
            p2Vector2 b2 = b.vertices[cache.indexB[1]];
            axis = Normalized(Cross(b2 - b1, 1.0f));
            p2Vector2 normal = Rotate(poseB.q, axis);
            localPoint = 0.5f * (b1 + b2);
            p2Vector2 pointB = Apply(poseB, localPoint);
            p2Vector2 pointA = Apply(poseA, a.vertices[cache.indexA[0]]);
            float s = Dot(pointA - pointB, normal);
            if (s < 0.0f)
            {
                axis = -axis;
                s = -s;
            }
            return s;
        }
        kind = FaceOfA;
        p2Vector2 a1 = a.vertices[cache.indexA[0]];
        p2Vector2 a2 = a.vertices[cache.indexA[1]];
        axis = Normalized(Cross(a2 - a1, 1.0f));
        p2Vector2 normal = Rotate(poseA.q, axis);
        localPoint = 0.5f * (a1 + a2);
        p2Vector2 pointA = Apply(poseA, localPoint);
        p2Vector2 pointB = Apply(poseB, b.vertices[cache.indexB[0]]);
        float s = Dot(pointB - pointA, normal);
        if (s < 0.0f)
        {
            axis = -axis;
            s = -s;
        }
        return s;
    }

    float FindMinSeparation(int32_t& indexA, int32_t& indexB, float t) const
    {
        p2Pose poseA = sweepA.PoseAt(t);
        p2Pose poseB = sweepB.PoseAt(t);
        switch (kind)
        {
        case Points:
        {
            indexA = proxyA->Support(InvRotate(poseA.q, axis));
            indexB = proxyB->Support(InvRotate(poseB.q, -axis));
            p2Vector2 pointA = Apply(poseA, proxyA->vertices[indexA]);
            p2Vector2 pointB = Apply(poseB, proxyB->vertices[indexB]);
            return Dot(pointB - pointA, axis);
        }
        case FaceOfA:
        {
            p2Vector2 normal = Rotate(poseA.q, axis);
            p2Vector2 pointA = Apply(poseA, localPoint);
            indexA = -1;
            indexB = proxyB->Support(InvRotate(poseB.q, -normal));
            p2Vector2 pointB = Apply(poseB, proxyB->vertices[indexB]);
            return Dot(pointB - pointA, normal);
        }
        case FaceOfB:
        {
            p2Vector2 normal = Rotate(poseB.q, axis);
            p2Vector2 pointB = Apply(poseB, localPoint);
            indexB = -1;
            indexA = proxyA->Support(InvRotate(poseA.q, -normal));
            p2Vector2 pointA = Apply(poseA, proxyA->vertices[indexA]);
            return Dot(pointA - pointB, normal);
        }
        default:
            indexA = -1;
            indexB = -1;
            return 0.0f;
        }
    }

    float Evaluate(int32_t indexA, int32_t indexB, float t) const
    {
        p2Pose poseA = sweepA.PoseAt(t);
        p2Pose poseB = sweepB.PoseAt(t);
        switch (kind)
        {
        case Points:
        {
            p2Vector2 pointA = Apply(poseA, proxyA->vertices[indexA]);
            p2Vector2 pointB = Apply(poseB, proxyB->vertices[indexB]);
            return Dot(pointB - pointA, axis);
        }
        case FaceOfA:
        {
            p2Vector2 normal = Rotate(poseA.q, axis);
            p2Vector2 pointA = Apply(poseA, localPoint);
            p2Vector2 pointB = Apply(poseB, proxyB->vertices[indexB]);
            return Dot(pointB - pointA, normal);
        }
        case FaceOfB:
        {
            p2Vector2 normal = Rotate(poseB.q, axis);
            p2Vector2 pointB = Apply(poseB, localPoint);
            p2Vector2 pointA = Apply(poseA, proxyA->vertices[indexA]);
            return Dot(pointA - pointB, normal);
        }
        default:
            return 0.0f;
        }
    }
};
}

void p2ComputeTimeOfImpact(p2ToiResult& result, const p2ToiQuery& query)
{
    result.state = p2ToiResult::Unknown;
    result.t = query.tMax;

    const p2ConvexProxy& proxyA = query.proxyA;
    const p2ConvexProxy& proxyB = query.proxyB;
    p2SweptPose sweepA = query.sweepA;
    p2SweptPose sweepB = query.sweepB;
    sweepA.WrapAngles();
    sweepB.WrapAngles();

    const float tMax = query.tMax;
    const float target = p2ToiTarget(proxyA.radius + proxyB.radius);
    const float tolerance = p2ToiTolerance;

    float t1 = 0.0f;
    p2DistanceCache cache{};
    p2DistanceQuery distanceQuery;
    distanceQuery.proxyA = proxyA;
    distanceQuery.proxyB = proxyB;
    distanceQuery.useRadii = false;

    for (int32_t iteration = 0;;)
    {
        distanceQuery.poseA = sweepA.PoseAt(t1);
        distanceQuery.poseB = sweepB.PoseAt(t1);
        p2DistanceResult distance;
        p2ComputeDistance(distance, cache, distanceQuery);
        if (distance.distance <= 0.0f)
        {
            result.state = p2ToiResult::Overlapped;
            result.t = 0.0f;
            return;
        }
        if (distance.distance < target + tolerance)
        {
            result.state = p2ToiResult::Touching;
            result.t = t1;
            return;
        }

        p2ToiSeparation separation;
        separation.Initialize(cache, proxyA, sweepA, proxyB, sweepB, t1);
        float t2 = tMax;
        for (int32_t pushBack = 0;;)
        {
            int32_t indexA, indexB;
            float s2 = separation.FindMinSeparation(indexA, indexB, t2);
            if (s2 > target + tolerance)
            {
                result.state = p2ToiResult::Separated;
                result.t = tMax;
                return;
            }
            if (s2 > target - tolerance)
            {
                t1 = t2;
                break;
            }

            float s1 = separation.Evaluate(indexA, indexB, t1);
            if (s1 < target - tolerance)
            {
                result.state = p2ToiResult::Failed;
                result.t = t1;
                return;
            }
            if (s1 <= target + tolerance)
            {
                result.state = p2ToiResult::Touching;
                result.t = t1;
                return;
            }

            float a1 = t1, a2 = t2;
            for (int32_t step = 0; step < kMaxRootIterations; ++step)
            {
                float t = (step & 1) != 0 ? a1 + (target - s1) * (a2 - a1) / (s2 - s1) : 0.5f * (a1 + a2);
                float s = separation.Evaluate(indexA, indexB, t);
                if (std::fabs(s - target) < tolerance)
                {
                    t2 = t;
                    break;
                }
                if (s > target)
                {
                    a1 = t;
                    s1 = s;
                }
                else
                {
                    a2 = t;
                    s2 = s;
                }
            }

            if (++pushBack == kMaxPushBacks)
                break;
        }

        if (++iteration == kMaxOuterIterations)
        {
            result.state = p2ToiResult::Failed;
            result.t = t1;
            return;
        }
    }
}
