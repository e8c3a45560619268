// BodyPoseMoverElement: a level element that drives 2D bodies through a chain of poses by setting
// their velocities each frame, so they keep colliding and carrying riders. Each body has its own
// timer entry; output 0 fires every frame while any body moves or waits.
#pragma once
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "game/world/bodies/PoseAnimatorBase.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

// One started move: what its timer callbacks need, in the reference frame.
class PoseMoveRecord final : public System::Object
{
    REDER_CLASS(PoseMoveRecord, System::Object);
    Ref<MoverPose> pose;
    Ref<RederEngine::Rigidbody2D> body;
    int32_t bodyId;
    Ref<TimerEntry> entry;
    RederEngine::Vector2 start;
    RederEngine::Vector2 delta;
    float startAngle;
    float angleDelta;
};

class BodyPoseMoverElement final : public PointElement
{
    REDER_CLASS(BodyPoseMoverElement, PointElement);
    static constexpr int32_t kStopAll = 512;
    static constexpr int32_t kSetBody = 513;
    static constexpr int32_t kMoveToValue = 514;
    static constexpr int32_t kJumpToValue = 515;
    static constexpr int32_t kPosePoint = 516;
    // Ends an entry whose body was destroyed on its next update.
    static constexpr float kForceEnd = 1000000.0f;

    void ctor();
    void Awake();
    void Update();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace> space) override;

    void StartMove(int32_t index, Ref<RederEngine::Rigidbody2D> mover);
    void ScheduleNext(Ref<MoverPose> pose, Ref<RederEngine::Rigidbody2D> mover);
    bool StopBody(Ref<RederEngine::Rigidbody2D> mover);
    void JumpTo(int32_t index);
    RederEngine::Vector2 ToWorld(RederEngine::Vector2 point);
    // The object's body becomes the reference (none without one); the element keeps its world point.
    void SetReference(Ref<RederEngine::GameObject> target);
    // The same without keeping the world point.
    void SetReferenceDirect(Ref<RederEngine::GameObject> target);

    Ref<System::Array<MoverPose>> poses;
    bool rotate;
    float duration;
    Ref<RederEngine::Rigidbody2D> body;
    Ref<TimerService> timers;
    int32_t ease;
    Ref<System::Collections::Generic::Dictionary<int32_t, TimerEntry>> moving;
    Ref<RederEngine::Rigidbody2D> reference;

private:
    void Progress(const Ref<PoseMoveRecord>& move, float t);
    void Halt(const Ref<PoseMoveRecord>& move);
    void Forget(int32_t bodyId) { moving->Remove(bodyId); }
};
