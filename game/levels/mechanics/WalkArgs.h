// WalkArgs: a movement command (a point or direction, how to read it, and what it follows),
// standing in until the level mechanics arrive.
#pragma once
#include "api/core/Transform.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"

struct WalkArgs
{
    RederEngine::Vector2 point;
    Ref<RederEngine::Transform> transform;
    Ref<RederEngine::Rigidbody2D> body;
    // 0 follow the body, 1 walk to a point, 2 steer by point.x, 3 a point in the transform's space.
    int32_t kind;
    Ref<System::Object> data;
    int32_t value;
    float time;
    // Set by the creator: true for a tap on a chain link and for synthetic runs.
    bool flag;

    // A request made now; kind 3 stores the point in the target's own space.
    static WalkArgs Create(bool flag, int32_t kind, Ref<RederEngine::Rigidbody2D> target, Ref<System::Object> owner, float x, float y);
    // Keeps the target and, when it is alive, its transform.
    void SetTarget(Ref<RederEngine::Rigidbody2D> target);

    RederEngine::Vector2 get_Point() const { return point; }
    void set_Point(RederEngine::Vector2 p) { point = p; }
    // The target point by kind; x is NaN when there is none.
    RederEngine::Vector2 get_WorldPoint() const;
};
REDER_VALUE_TYPE(WalkArgs);
