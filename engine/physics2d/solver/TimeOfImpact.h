// First fraction of a step at which two moving proxies come within a target distance, by
// conservative advancement over separating axes.
#pragma once
#include "engine/physics2d/solver/Distance.h"

struct p2ToiQuery
{
    p2ConvexProxy proxyA, proxyB;
    p2SweptPose sweepA, sweepB;
    float tMax;
};

struct p2ToiResult
{
    enum State : int32_t
    {
        Unknown = 0,
        Failed = 1,
        Overlapped = 2,
        Touching = 3,
        Separated = 4,
    };

    int32_t state;
    float t;
};

inline constexpr float p2ToiTolerance = 0.25f * p2LinearSlop;

// The distance the search aims for: 0.015 inside the total radius, never below the slop.
inline float p2ToiTarget(float totalRadius)
{
    float target = totalRadius - 0.015f;
    return target > p2LinearSlop ? target : p2LinearSlop;
}

void p2ComputeTimeOfImpact(p2ToiResult& result, const p2ToiQuery& query);
