// SmoothFollower: moves its object after a target on a fixed depth, covering a fraction of the way
// each frame, inside optional bounds, turning toward a point ahead of the target, with a short
// vertical shake on request.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"

class SmoothFollower final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SmoothFollower, RederEngine::MonoBehaviour);
    static constexpr float kShakeSeconds = 0.4f;

    void ctor();
    void Start();
    void Update();
    void Shake() { shakeTime = kShakeSeconds; }
    // Jumps to the wanted point and rotation at once.
    void Snap();
    void ResetBounds();
    void SetPosition(float x, float y, float z);
    float get_OffsetX() { return offsetX; }
    void set_OffsetX(float value) { offsetX = value; }
    RederEngine::Vector3 get_BasePosition() { return basePosition; }
    // A per-frame factor at 60 frames a second, for this frame's length.
    static float Smooth(float factor);
    static float SmoothPow(float factor, float power);

    Ref<RederEngine::Component> target;
    float distance;
    float followFactor;
    float lookFactor;
    Ref<RederEngine::Transform> cachedTransform;
    RederEngine::Vector2 minBounds;
    RederEngine::Vector2 maxBounds;
    RederEngine::Vector3 lastTargetPosition;
    float offsetX;
    RederEngine::Vector3 followOffset;
    RederEngine::Vector3 basePosition;
    float shakeTime;
    float targetSpeed;

private:
    void Follow(float factor, RederEngine::Vector3 point);
    void Look(float factor, RederEngine::Vector3 point);
    RederEngine::Vector3 FollowPoint(RederEngine::Vector3 targetPosition);
};
