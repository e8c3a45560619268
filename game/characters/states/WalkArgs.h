// WalkArgs: a walk request that a touch or pad controller hands to the hero, and the walk target a
// character keeps. Its point can be fixed, follow a body's centre of mass, or stay fixed on a
// moving transform.
#pragma once
#include "api/core/Transform.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"

struct WalkArgs
{
    static constexpr int32_t kFollowBody = 0;
    static constexpr int32_t kWalkToPoint = 1;
    static constexpr int32_t kDirect = 2;
    static constexpr int32_t kPointOnBody = 3;
    static constexpr int32_t kQuickDown = 4;

    // World, or local to _tr for kind 3.
    RederEngine::Vector2 point;
    // Set by the creator: true for a tap on a chain link.
    bool flag;
    Ref<RederEngine::Transform> _tr;
    Ref<RederEngine::Component> target;
    // 0 follow the target body, 1 walk to a point, 2 use the point directly (a direction or a far
    // point), 3 a point fixed on a body, 4 a quick downward swipe; other controllers add kinds.
    int32_t kind;
    // For kind 0, the chain holding the target link.
    Ref<System::Object> owner;
    int32_t linkIndex;
    // Game time of creation.
    float time;

    // A request made now; kind 3 stores the point in the target's own space.
    static WalkArgs Create(bool flag, int32_t kind, Ref<RederEngine::Component> target, Ref<System::Object> owner, float x, float y);
    // Keeps the target and, when it is alive, its transform.
    void SetTarget(Ref<RederEngine::Component> value);

    RederEngine::Vector2 get_Point() const { return point; }
    void set_Point(RederEngine::Vector2 p) { point = p; }
    void set_x(float x) { point.x = x; }
    void set_y(float y) { point.y = y; }
    Ref<RederEngine::Transform> get_Transform() const { return _tr; }
    Ref<RederEngine::Component> get_Target() const { return target; }
    // The target as a rigidbody; null when it is none or another component.
    Ref<RederEngine::Rigidbody2D> get_TargetBody() const;
    // Kind 0: the target body's centre of mass (x NaN without a live body); kind 3 with a live
    // transform: the stored point carried by it; every other kind: the point.
    RederEngine::Vector2 get_WorldPoint() const;
};
REDER_VALUE_TYPE(WalkArgs);
