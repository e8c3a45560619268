#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

namespace RederEngine
{
class RectTransform;
class Rigidbody2D;
} // namespace RederEngine

class MoverPose final : public System::Object
{
    REDER_CLASS(MoverPose, System::Object);
    void ctor() { next = -1; }
    Ref<MoverPose> Clone();

    float x;
    float y;
    float angle;
    int32_t next;
    float delay;
    Ref<System::Object> data;
};

class PoseAnimatorBase : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseAnimatorBase, RederEngine::MonoBehaviour);
    static constexpr int32_t kUnscaledBit = 1;
    static constexpr int32_t kPausedBit = 2;

    void ctor();
    float get_Duration() { return 1.0f / speed; }
    void set_Duration(float seconds) { speed = 1.0f / seconds; }
    bool get_Unscaled() { return (modeFlags & kUnscaledBit) != 0; }
    bool get_Paused() { return (modeFlags & kPausedBit) != 0; }
    void set_Paused(bool value) { modeFlags = value ? (modeFlags | kPausedBit) : (modeFlags & ~kPausedBit); }

    // The same index again does nothing until another one was asked for.
    void MoveTo(int32_t index);
    void MoveToAfterDelay(int32_t index, float seconds);
    void Stop() { set_enabled(false); }
    void Tick();
    void Advance(float deltaTime);

    // Capture the start value toward state.
    virtual void Begin() = 0;
    // Place at once; subclasses place the value after these base steps.
    virtual void JumpTo(int32_t index);
    // Show the value for the remaining fraction (1 the start value, 0 the target).
    virtual void Apply(float fraction) = 0;
    virtual void OnArrived() {}

    float speed;
    int32_t state;
    int32_t modeFlags;
    int32_t ease;
    float delay;
    float remaining;
};

class PoseAnimator : public PoseAnimatorBase
{
    REDER_CLASS(PoseAnimator, PoseAnimatorBase);
    void Update() { Tick(); }
};

class LocalPositionPoseAnimator final : public PoseAnimator
{
    REDER_CLASS(LocalPositionPoseAnimator, PoseAnimator);
    void Begin() override;
    void JumpTo(int32_t index) override;
    void Apply(float fraction) override;

    Ref<RederEngine::Transform> target;
    Ref<System::Array<RederEngine::Vector3>> positions;
    RederEngine::Vector3 offset;
};
