// Closest points between two convex proxies by a simplex search over the Minkowski difference.
#pragma once
#include "engine/physics2d/solver/SolverMath.h"

struct p2Shape;

// Any shape child seen as a convex vertex set with a radius. Its vertices point into the shape
// (or into buffer), so it must not outlive the shape.
struct p2ConvexProxy
{
    p2Vector2 buffer[2];
    const p2Vector2* vertices;
    int32_t count;
    float radius;

    p2ConvexProxy() : vertices(nullptr), count(0), radius(0.0f) {}
    // A copy keeps pointing into its own buffer when the original did.
    p2ConvexProxy(const p2ConvexProxy& other) { *this = other; }
    p2ConvexProxy& operator=(const p2ConvexProxy& other)
    {
        buffer[0] = other.buffer[0];
        buffer[1] = other.buffer[1];
        vertices = other.vertices == other.buffer ? buffer : other.vertices;
        count = other.count;
        radius = other.radius;
        return *this;
    }

    void FromShape(const p2Shape& shape, int32_t childIndex);
    // The first vertex of largest dot product with direction.
    int32_t Support(p2Vector2 direction) const;
};

struct p2DistanceCache
{
    float metric;
    uint16_t count;
    uint8_t indexA[3];
    uint8_t indexB[3];
};

struct p2DistanceQuery
{
    p2ConvexProxy proxyA, proxyB;
    p2Pose poseA, poseB;
    bool useRadii;
};

struct p2DistanceResult
{
    p2Vector2 pointA, pointB;
    float distance;
    int32_t iterations;
};

inline constexpr int32_t p2MaxDistanceIterations = 20;
inline constexpr float p2OverlapThreshold = 1.1920929e-6f;

void p2ComputeDistance(p2DistanceResult& result, p2DistanceCache& cache, const p2DistanceQuery& query);
bool p2ShapesOverlap(const p2Shape& shapeA, int32_t childA, const p2Shape& shapeB, int32_t childB, const p2Pose& poseA,
                     const p2Pose& poseB);
