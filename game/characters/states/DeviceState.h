#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/states/GroundPoundState.h"

class PoseMeshRenderer;
class IPoseAnimator;
class PrefabPool;
class AirArcState;
class Contraption;
class Rope;
class RopeClimber;
class WeightedEntry;
namespace RederEngine
{
class Rigidbody2D;
}

// The two pose renderers the hero is drawn with.
class HeroAppearance final : public System::Object
{
    REDER_CLASS(HeroAppearance, System::Object);
    Ref<PoseMeshRenderer> front;
    Ref<PoseMeshRenderer> back;
};

// Hanging on a rope by the rope climber's hand: the player's commands drive the hand's motor, the
// body swings free, and the hanging animation follows the rope's orientation and the hand's speed.
class DeviceState final : public PrioritizedState
{
    REDER_CLASS(DeviceState, PrioritizedState);
    void ctor();
    // The handle clamps onto a rope only when the player's command keeps the hold on it, and the
    // state then takes the character.
    void Start() override;
    bool TryStart() override { return false; }
    bool UpdateState() override;
    void Enter() override;
    void Exit() override;
    // Lets the handle go for releaseCooldown.
    void Release();
    bool get_RopeIsVertical();

    void SetHolding(bool on);
    // The command keeps the hold: none, steering in the air or gently on the ground, or a body
    // target on a link of this rope.
    bool KeepHolding(Ref<Rope> rope);
    bool EnsureActive();
    bool UpdateSound(Ref<Rope> rope);
    bool Drive();
    void FaceAlong(float direction);
    void PlayVariant(int32_t set, int32_t variant, float speedFactor);
    // Plays the entry's range on the pose target, a forward loop backwards when asked (moving
    // against a horizontal rope); a range already showing only takes the new speed.
    void PlayMoving(Ref<WeightedEntry> entry, float speedFactor, bool backwards);
    Ref<IPoseAnimator> get_PoseTarget();
    Ref<WeightedEntry> GetVariant(int32_t set, int32_t variant);

    // Variants of an animation set.
    static constexpr int32_t kMoving = 0;
    static constexpr int32_t kNeutralMoving = 2;

    Ref<AirArcState> commandSource;
    float releaseCooldown;
    int32_t horizontalAnimationSet;
    int32_t verticalAnimationSet;
    float savedAngularDrag;
    Ref<HeroAppearance> appearance;
    Ref<RopeClimber> handle;
    Ref<AbilityFlagHandler> holdingChanged;
    // Whether the hero may jump off; its jump height counts from the handle's attach point.
    bool allowJumpOff;
    // Set every frame of the hold to the sound switch state of the rope's kind.
    uint32_t ropeSwitchGroup;

private:
    Ref<RederEngine::Rigidbody2D> Body();
};
