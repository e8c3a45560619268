// GameMath: the ballistic solvers that throwing and leaping states aim with, standing in until the
// physical contraptions arrive. Gravity is signed (negative downwards).
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ClassRegistration.h"

class GameMath final : public System::Object
{
    REDER_CLASS(GameMath, System::Object);

    // The velocity that reaches (dx, dy) when launched along the angle of (cos, sin); not a number
    // when the point lies on or above the launch line (it cannot be reached at that angle).
    static RederEngine::Vector2 SolveLaunchAtAngle2D(float dx, float dy, float sine, float cosine, float g);
    // The velocity that reaches (dx, dy) with a horizontal speed of at least `speed`, slower when
    // the height needs longer; `time` is the flight time.
    static RederEngine::Vector2 SolveLaunchWithSpeed2D(float dx, float dy, float speed, float g, float& time);
};
