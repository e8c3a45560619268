#include "engine/scripting/bindings/GradientColor32.h"

#include "engine/core/color/Gradient.h"

uint8_t GradientComponentToByte(float c)
{
    if (!(c > 0.0f))
        return 0;
    if (c > 1.0f)
        return 255;
    return uint8_t(c * 255.0f + 0.5f);
}

ColorRGBA32 GradientEvaluateColor32(const Gradient& gradient, float time)
{
    const float times[4] = {time, time, time, time};
    ColorRGBAf colors[4];
    if (gradient.GetMode() == kGradientModeBlend)
        gradient.EvaluateBlended4(times, colors);
    else
        gradient.EvaluateFixed4(times, colors);
    ColorRGBA32 result;
    result.r = GradientComponentToByte(colors[0].r);
    result.g = GradientComponentToByte(colors[0].g);
    result.b = GradientComponentToByte(colors[0].b);
    result.a = GradientComponentToByte(colors[0].a);
    return result;
}
