// A developer tool: while its handle target holds a touch, the object follows the mouse ten units
// in front of the main camera; let go, and its body is flicked with the last frame's movement.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Vector2.h"
#include "game/services/input/TouchTarget.h"

class DragProbe final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DragProbe, RederEngine::MonoBehaviour);
    static constexpr float kDepth = 10.0f;
    static constexpr float kFlickScale = 3.0f;

    void Start() { target = get_transform(); }
    void Update();

    Ref<RederEngine::Transform> target;
    Ref<TouchTarget> handle;
    bool armed;
    RederEngine::Vector2 previous;
    RederEngine::Vector2 current;
};
