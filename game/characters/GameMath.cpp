#include "game/characters/GameMath.h"

#include <cmath>
#include <limits>

using RederEngine::Vector2;

Vector2 GameMath::SolveLaunchAtAngle2D(float dx, float dy, float sine, float cosine, float g)
{
    const float tangent = sine / cosine;
    const float below = dy - std::fabs(dx) * tangent;
    // Straight above gives 0 / below = 0, a drop instead of a miss: refuse every point off the arc.
    if (!(below < 0.0f))
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan};
    }
    const float s = std::sqrt(dx * dx * 0.5f * g / below);
    return {dx > 0.0f ? s : -s, tangent * s};
}

Vector2 GameMath::SolveLaunchWithSpeed2D(float dx, float dy, float speed, float g, float& time)
{
    float t = std::fabs(dx) / speed;
    if (std::fabs(g) > 0.0001f)
        t = std::fmax(t, std::sqrt(std::fabs(2.0f * dy / g)));
    time = t;
    return {dx / t, dy / t - 0.5f * g * t};
}

REDER_CLASS_BEGIN(GameMath, "", "GameMath")
    REDER_METHOD(SolveLaunchAtAngle2D);
    REDER_METHOD(SolveLaunchWithSpeed2D).Out(4);
REDER_CLASS_END()
