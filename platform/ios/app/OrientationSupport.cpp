#include "platform/ios/app/OrientationSupport.h"
#include <cmath>
#include <cstdio>
#include "engine/core/logging/LogAssert.h"

namespace
{
double RotationAngle(int32_t code)
{
    switch (code)
    {
    case 2:
        return M_PI;
    case 3:
        return M_PI / 2;
    case 4:
        return -M_PI / 2;
    default:
        return 0;
    }
}
} // namespace

int32_t ClampOrientation(int32_t code)
{
    return code > 4 ? 1 : code;
}

RotationTransform TransformBetweenOrientations(int32_t from, int32_t to)
{
    // inverse(rotation(from)) followed by rotation(to).
    const double angle = RotationAngle(to) - RotationAngle(from);
    return {std::cos(angle), std::sin(angle)};
}

int32_t OrientationAfterTransform(int32_t o, RotationTransform transform)
{
    const float degrees = float(std::atan2(float(transform.b), float(transform.a))) * 57.29577951308232f;
    const int32_t rotDeg = int32_t(std::lround(degrees));
    if (rotDeg == 0)
        return o;
    if (rotDeg != 90 && rotDeg != -90 && rotDeg != 180 && rotDeg != -180)
    {
        AssertString("rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
        return o;
    }
    if (o < 1 || o > 4)
    {
        PrintConsole("rotation unhandled: %d\n", rotDeg);
        return o;
    }
    static const int32_t kTurnLeft[4] = {3, 4, 2, 1};
    static const int32_t kTurnRight[4] = {4, 3, 1, 2};
    static const int32_t kTurnOver[4] = {2, 1, 4, 3};
    if (rotDeg == 90)
        return kTurnLeft[o - 1];
    if (rotDeg == -90)
        return kTurnRight[o - 1];
    return kTurnOver[o - 1];
}

int32_t OrientationMaskBit(int32_t code)
{
    return code >= 1 && code <= 4 ? 1 << code : 0;
}
