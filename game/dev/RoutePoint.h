// A recorded route of moves and waits.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"

struct RoutePoint
{
    static constexpr int32_t kMoveAndSendA = 0;
    static constexpr int32_t kMove = 1;
    static constexpr int32_t kMoveAndSendB = 2;
    static constexpr int32_t kWait = 3;

    int32_t kind;
    RederEngine::Vector3 target;
    // Units a second for moves, seconds for a wait.
    float value;
};
REDER_VALUE_TYPE(RoutePoint);

class RecordedRoute final : public System::Object
{
    REDER_CLASS(RecordedRoute, System::Object);
    Ref<System::Array<RoutePoint>> points;
    Ref<System::Object> level;
};
