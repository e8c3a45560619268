// Pose animators of positions, rotations and kinematic bodies, and their group.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/world/bodies/PoseAnimatorBase.h"

namespace RederEngine
{
class RectTransform;
class Rigidbody2D;
} // namespace RederEngine

class AnchoredPositionPoseAnimator final : public PoseAnimator
{
    REDER_CLASS(AnchoredPositionPoseAnimator, PoseAnimator);
    void Begin() override;
    void JumpTo(int32_t index) override;
    void Apply(float fraction) override;

    Ref<RederEngine::RectTransform> target;
    Ref<System::Array<RederEngine::Vector3>> positions;
    RederEngine::Vector3 offset;
};

class RotationPoseAnimator final : public PoseAnimator
{
    REDER_CLASS(RotationPoseAnimator, PoseAnimator);
    void Begin() override;
    void JumpTo(int32_t index) override;
    void Apply(float fraction) override;

    Ref<RederEngine::Transform> target;
    Ref<System::Array<RederEngine::Quaternion>> rotations;
    RederEngine::Quaternion start;
};

// Stepped in the physics step; paused while its body is missing or not simulated.
class KinematicBodyPoseAnimator final : public PoseAnimatorBase
{
    REDER_CLASS(KinematicBodyPoseAnimator, PoseAnimatorBase);
    void FixedUpdate();
    void Begin() override;
    void JumpTo(int32_t index) override;
    void Apply(float fraction) override;
    // Arrival stops the body (its spin too, also without rotate) and chains to the pose's next.
    void OnArrived() override;
    // Puts the body's transform on the pose at once.
    void Place(int32_t index);

    Ref<System::Array<MoverPose>> poses;
    bool rotate;
    Ref<RederEngine::Rigidbody2D> body;
    float angleOffset;
    RederEngine::Vector2 pointOffset;
    float extraWait;
    Ref<System::ActionOf<int32_t>> arrived;
};

class PoseAnimatorGroup final : public System::Object
{
    REDER_CLASS(PoseAnimatorGroup, System::Object);
    void JumpAllToFirst();
    void MoveAllTo(int32_t index);

    Ref<System::Array<PoseAnimatorBase>> animators;
};
