// GameMath: the small numeric routines of hinge driving, the rope winch, throwing and leaping
// (ballistic solvers), angle wrapping and grid snapping. Gravity is signed (negative downwards);
// angles are in radians unless the name says degrees.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ClassRegistration.h"

class GameMath final : public System::Object
{
    REDER_CLASS(GameMath, System::Object);

    // The velocity that reaches (dx, dy, dz) along the angle of (cos, sin) above the horizontal;
    // not a number when the target lies on or above the launch line.
    static RederEngine::Vector3 SolveLaunch3D(float dx, float dy, float dz, float sine, float cosine, float g, float& launchSpeed, float& flightTime);
    static RederEngine::Vector3 SolveLaunchAtAngle3D(float dx, float dy, float dz, float angle, float g, float& launchSpeed, float& flightTime);
    // The velocity that reaches (dx, dy) when launched along the angle of (cos, sin); not a number
    // when the point lies on or above the launch line (it cannot be reached at that angle).
    static RederEngine::Vector2 SolveLaunchAtAngle2D(float dx, float dy, float sine, float cosine, float g);
    // The velocity that reaches (dx, dy) with a horizontal speed of at least `speed`, slower when
    // the height needs longer; `time` is the flight time.
    static RederEngine::Vector2 SolveLaunchWithSpeed2D(float dx, float dy, float speed, float g, float& time);
    // Whether P1-P2 crosses P3-P4 (end points included); t and u are the places along each.
    static bool IntersectSegments(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& t, float& u);
    // Whether A-B crosses an edge of the rectangle; `point` is where.
    static bool ClipSegmentToRect(RederEngine::Vector2 a, RederEngine::Vector2 b, float x, float y, float width, float height, RederEngine::Vector2& point);
    static float Distance2D(RederEngine::Vector2 a, RederEngine::Vector2 b);
    // Into (-pi, pi] and (-180, 180].
    static float WrapRadians(float angle);
    static float WrapDegrees(float angle);
    static float LerpRadians(float a, float b, float t);
    // To the nearest multiple of step, an exact half to the even multiple.
    static float SnapToMultiple(float value, float step);
    static RederEngine::Vector2 SnapVector2(RederEngine::Vector2 value, float step);
    static RederEngine::Vector3 SnapVector3(RederEngine::Vector3 value, float step);
    // How many trials of probability p it takes, drawn from the engine's random generator.
    static float RandomTrials(float p);
    static float MoveTowards(float current, float target, float step);
    static RederEngine::Vector2 MoveTowards2D(RederEngine::Vector2 current, RederEngine::Vector2 target, RederEngine::Vector2 step);
    static RederEngine::Vector2 Rotate2D(RederEngine::Vector2 v, float cosine, float sine);
};
