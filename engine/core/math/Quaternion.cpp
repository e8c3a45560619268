#include "engine/core/math/Quaternion.h"
#include <cmath>

Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t)
{
    float d = Dot(q1, q2);
    Quaternionf target = q2;
    if (d < 0.0f)
    {
        target = -q2;
        d = -d;
    }
    if (d < 0.95f)
    {
        float angle = std::acos(d);
        float sinAngle = std::sin(angle);
        float weight1 = std::sin((1.0f - t) * angle);
        float weight2 = std::sin(t * angle);
        return (q1 * weight1 + target * weight2) / sinAngle;
    }
    return Normalize(q1 + (target - q1) * t);
}

Quaternionf Lerp(const Quaternionf& q1, const Quaternionf& q2, float t)
{
    Quaternionf target = Dot(q1, q2) < 0.0f ? -q2 : q2;
    return Normalize(q1 + (target - q1) * t);
}
