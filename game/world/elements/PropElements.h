// Placed elements that put a fixed prop of the game into the level at their point (one with a
// rotation and facing, one with a position only), and one that removes the object the level's
// visual holder keeps.
#pragma once
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector3.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

// A placed prop; what it does with its setting is its own.
class PlacedProp final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PlacedProp, RederEngine::MonoBehaviour);
    int32_t setting;
};

class RotatedPropElement final : public TargetedElement
{
    REDER_CLASS(RotatedPropElement, TargetedElement);
    static constexpr float kPropDepth = -0.03f;

    void ctor();
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    // A new copy of the asset registry's rotated prop; null when the game has none.
    Ref<PlacedProp> MakeProp(Ref<RederEngine::Transform> parent);
    RederEngine::Vector3 GetWorldPoint(Ref<LevelSpace> space);
    void SetWorldPoint(Ref<LevelSpace> space, RederEngine::Vector3 point);
    RederEngine::Vector3 GetSpacePosition(Ref<LevelSpace> space) override { return GetWorldPoint(space); }
    void SetSpacePosition(Ref<LevelSpace> space, RederEngine::Vector3 value) override { SetWorldPoint(space, value); }

    RederEngine::Vector3 localPosition;
    RederEngine::Quaternion localRotation;
    Ref<PlacedProp> prop;
    bool flip;
    int32_t propSetting;
};

class PropPointElement final : public TargetedElement
{
    REDER_CLASS(PropPointElement, TargetedElement);
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    Ref<PlacedProp> MakeProp(Ref<RederEngine::Transform> parent);
    Ref<RederEngine::Transform> MakePropTransform(Ref<RederEngine::Transform> parent);
    RederEngine::Vector3 GetWorldPoint(Ref<LevelSpace> space);
    void SetWorldPoint(Ref<LevelSpace> space, RederEngine::Vector3 point);
    RederEngine::Vector3 GetSpacePosition(Ref<LevelSpace> space) override { return GetWorldPoint(space); }
    void SetSpacePosition(Ref<LevelSpace> space, RederEngine::Vector3 value) override { SetWorldPoint(space, value); }
    void ApplyPose(Ref<RederEngine::Transform> transform);

    RederEngine::Vector3 localPosition;
};

// Input 0 runs it: the level's visual holder lets go of its visual, which is destroyed, and the
// element removes itself.
class DetachElement final : public PointElement
{
    REDER_CLASS(DetachElement, PointElement);
    void StartInLevel(Ref<LevelRuntime> runtime) override { levelRuntime = runtime; }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void Run();

    Ref<LevelRuntime> levelRuntime;
};
