// KinematicMoverElement: a level element that makes a kinematic body animator on its own object
// at run time and drives it through its poses from numbered inputs; with outputsOnArrival it fires
// output s + 4 when the body arrives at pose s.
#pragma once
#include "game/world/bodies/PoseAnimatorBase.h"
#include "game/world/bodies/KinematicBodyPoseAnimator.h"
#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class KinematicMoverElement final : public PointElement
{
    REDER_CLASS(KinematicMoverElement, PointElement);
    static constexpr int32_t kSetBody = 0;
    static constexpr int32_t kSetDuration = 1;
    static constexpr int32_t kStop = 2;
    static constexpr int32_t kMoveToValue = 3;
    static constexpr int32_t kFirstPoseInput = 4;
    static constexpr int32_t kLastPoseInput = 103;
    static constexpr int32_t kFirePose = 104;
    static constexpr int32_t kPlaceAt = 105;

    void ctor();
    void Start() { EnsureMover(); }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // Outputs only while they fire on arrival; otherwise the element has none.
    Ref<LevelElement::OutputTable> get_Outputs() override;
    void EnsureMover();

    Ref<System::Array<MoverPose>> poses;
    bool rotate;
    float duration;
    float extraWait;
    Ref<KinematicBodyPoseAnimator> mover;
    int32_t initialState;
    int32_t ease;
    bool outputsOnArrival;
};
