#include "game/characters/core/GameMath.h"

#include <cmath>
#include <limits>
#include "api/core/Random.h"
#include "api/core/math/Mathf.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

Vector3 GameMath::SolveLaunch3D(float dx, float dy, float dz, float sine, float cosine, float g, float& launchSpeed, float& flightTime)
{
    const float tangent = sine / cosine;
    const float h = std::sqrt(dx * dx + dz * dz);
    const float s = std::sqrt(h * h * 0.5f * g / (dy - tangent * h));
    launchSpeed = s / cosine;
    flightTime = h / s;
    return {dx * s / h, tangent * s, dz * s / h};
}

Vector3 GameMath::SolveLaunchAtAngle3D(float dx, float dy, float dz, float angle, float g, float& launchSpeed, float& flightTime)
{
    return SolveLaunch3D(dx, dy, dz, std::sin(angle), std::cos(angle), g, launchSpeed, flightTime);
}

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
    // No offset (or no speed) leaves no flight to solve: no throw rather than a NaN velocity.
    if (!(t > 0.0f) || !std::isfinite(t))
    {
        time = 0.0f;
        return {0.0f, 0.0f};
    }
    time = t;
    return {dx / t, dy / t - 0.5f * g * t};
}

bool GameMath::IntersectSegments(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& t, float& u)
{
    t = 0.0f;
    u = 0.0f;
    const float d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (d == 0.0f)
        return false;
    t = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) / d;
    u = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / d;
    return u >= 0.0f && u <= 1.0f && t >= 0.0f && t <= 1.0f;
}

bool GameMath::ClipSegmentToRect(Vector2 a, Vector2 b, float x, float y, float width, float height, Vector2& point)
{
    const Vector2 bottomLeft{x, y}, bottomRight{x + width, y}, topRight{x + width, y + height}, topLeft{x, y + height};
    const Vector2 bottom[2] = {bottomLeft, bottomRight}, right[2] = {bottomRight, topRight}, top[2] = {topRight, topLeft}, left[2] = {topLeft, bottomLeft};
    float t = 0.0f, u = 0.0f;
    auto crosses = [&](const Vector2* edge) { return IntersectSegments(a.x, a.y, b.x, b.y, edge[0].x, edge[0].y, edge[1].x, edge[1].y, t, u); };
    const bool answer = crosses(bottom) || crosses(right) || crosses(top) || crosses(left);
    // The point is searched again in another edge order; the last t tested stands when none crosses.
    (void)(crosses(right) || crosses(bottom) || crosses(top) || crosses(left));
    point = a * (1.0f - t) + b * t;
    return answer;
}

float GameMath::Distance2D(Vector2 a, Vector2 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

float GameMath::WrapRadians(float angle)
{
    constexpr float kTwoPi = 6.28318530718f, kPi = 3.14159265359f;
    const float w = RederEngine::Mathf::WrapIntoRange(angle, kTwoPi);
    return w > kPi ? w - kTwoPi : w;
}

float GameMath::WrapDegrees(float angle)
{
    const float w = RederEngine::Mathf::WrapIntoRange(angle, 360.0f);
    return w > 180.0f ? w - 360.0f : w;
}

float GameMath::LerpRadians(float a, float b, float t)
{
    return a + WrapRadians(b - a) * RederEngine::Mathf::ClampUnit(t);
}

float GameMath::SnapToMultiple(float value, float step)
{
    const float q = value / step;
    const float whole = std::trunc(q);
    const float fraction = q - whole;
    if (q >= 0.0f && fraction != 0.5f)
        return std::floor(q + 0.5f) * step;
    if (q < 0.0f && fraction != -0.5f)
        return std::ceil(q - 0.5f) * step;
    // An exact half: away from zero when the integer part is odd.
    const bool odd = std::fmod(whole, 2.0f) != 0.0f;
    return (odd ? whole + (q < 0.0f ? -1.0f : 1.0f) : whole) * step;
}

Vector2 GameMath::SnapVector2(Vector2 value, float step)
{
    return {SnapToMultiple(value.x, step), SnapToMultiple(value.y, step)};
}

Vector3 GameMath::SnapVector3(Vector3 value, float step)
{
    return {SnapToMultiple(value.x, step), SnapToMultiple(value.y, step), SnapToMultiple(value.z, step)};
}

float GameMath::RandomTrials(float p)
{
    const float u = RederEngine::Random::get_value();
    return std::log(1.0f - u) / std::log(1.0f - p);
}

float GameMath::MoveTowards(float current, float target, float step)
{
    return target - current < 0.0f ? std::fmax(target, current - step) : std::fmin(target, current + step);
}

Vector2 GameMath::MoveTowards2D(Vector2 current, Vector2 target, Vector2 step)
{
    return {MoveTowards(current.x, target.x, step.x), MoveTowards(current.y, target.y, step.y)};
}

Vector2 GameMath::Rotate2D(Vector2 v, float cosine, float sine)
{
    return {v.x * cosine - v.y * sine, v.y * cosine + v.x * sine};
}

REDER_CLASS_BEGIN(GameMath, "", "GameMath")
    REDER_METHOD(SolveLaunch3D).Out(6).Out(7);
    REDER_METHOD(SolveLaunchAtAngle3D).Out(5).Out(6);
    REDER_METHOD(SolveLaunchAtAngle2D);
    REDER_METHOD(SolveLaunchWithSpeed2D).Out(4);
    REDER_METHOD(IntersectSegments).Out(8).Out(9);
    REDER_METHOD(ClipSegmentToRect).Out(6);
    REDER_METHOD(Distance2D);
    REDER_METHOD(WrapRadians);
    REDER_METHOD(WrapDegrees);
    REDER_METHOD(LerpRadians);
    REDER_METHOD(SnapToMultiple);
    REDER_METHOD(SnapVector2);
    REDER_METHOD(SnapVector3);
    REDER_METHOD(RandomTrials);
    REDER_METHOD(MoveTowards);
    REDER_METHOD(MoveTowards2D);
    REDER_METHOD(Rotate2D);
REDER_CLASS_END()
