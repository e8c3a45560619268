#include "engine/animation/runtime/ClipTime.h"

#include <algorithm>
#include <cmath>

ClipTimeResult ComputeClipTime(bool loop, bool negativeTime, float time, float start, float stop, float cycleOffset, float speed)
{
    const float clamped = std::clamp(time, 0.0f, 1.0f);
    float whole = 0.0f;
    const float fraction = std::modf(time + cycleOffset, &whole);
    float n = loop ? fraction : clamped;
    if (loop && negativeTime)
        n += 1.0f;
    // A negative zero speed plays backwards too.
    if (std::signbit(speed))
        n = 1.0f - n;
    return {start + (stop - start) * n, n, loop ? whole : 0.0f, stop - start};
}
