// Doubles for the creature, spawn and probe tests: an animation player that keeps only its state
// index, the least motion state, and a ground probe listener that counts what it is told.
#pragma once
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/states/ContactAttackState.h"
#include "game/characters/body/GroundRayProbe.h"
#include "game/characters/states/ClingState.h"

namespace CharacterTests
{
// Keeps only the current state index; it makes its own states on Awake, so copies of it play too.
class IndexOnlyPlayer final : public AnimStatePlayer
{
    REDER_CLASS(IndexOnlyPlayer, AnimStatePlayer);
    static constexpr int32_t kStates = 3;
    void Awake();
    int32_t StartState(int32_t index, bool) override { return index; }
    void StopState() override {}
    float get_StateLength() override { return 0.5f; }
    Ref<WeightedEntry> PlayStateVariant(int32_t) override { return nullptr; }
    Ref<WeightedEntry> PlayStateVariant(int32_t, bool) override { return nullptr; }
    void PlayAnimation(int32_t, bool, float) override {}
    float get_Speed() override { return 1.0f; }
    void set_Speed(float) override {}
    Ref<System::Object> get_CurrentAnimationName() override { return nullptr; }
    int32_t get_CurrentAnimation() override { return 0; }
    void PlayAnimation(int32_t) override {}
    float GetStateLength(int32_t) override { return 0.5f; }
    RederEngine::Color get_Color() override { return {}; }
    void SetColor(float, float, float, float) override {}
    float get_NormalizedTime() override { return 0.0f; }
    void set_NormalizedTime(float) override {}
};

class PlainMotionState final : public MotionStateBase
{
    REDER_CLASS(PlainMotionState, MotionStateBase);
    void ctor() { MotionStateBase::ctor(); }
    bool TryStart() override { return false; }
    bool UpdateState() override { return true; }
};
class ProbeListener final : public RederEngine::MonoBehaviour, public IGroundProbeListener
{
    REDER_CLASS(ProbeListener, RederEngine::MonoBehaviour);
    void OnGroundProbed(Ref<GroundRayProbe> probe) override
    {
        ++told;
        lastGrounded = probe->grounded;
    }
    int32_t told;
    bool lastGrounded;
};

// A carrier that lets itself be grabbed and holds at its own transform.
class HoldProbe final : public RederEngine::MonoBehaviour, public Holdable
{
    REDER_CLASS(HoldProbe, RederEngine::MonoBehaviour);
    Ref<RederEngine::Rigidbody2D> GetBody() override { return nullptr; }
    RederEngine::Vector3 GetAttachOffset() override { return {0.0f, -1.0f, 0.0f}; }
    RederEngine::Vector3 GetDetachOffset() override { return {0.0f, 0.0f, 0.0f}; }
    Ref<RederEngine::Transform> GetHoldTransform() override { return get_transform(); }
    bool TryGrab(Ref<HoldState>, Ref<HoldReleaseHandler>) override { return ++grabs > 0; }
    void Release() override {}
    void SetAxis(int32_t, float) override {}
    bool SetMode(int32_t) override { return true; }
    int32_t grabs;
};
} // namespace CharacterTests
