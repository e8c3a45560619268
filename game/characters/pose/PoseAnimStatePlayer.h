// PoseAnimStatePlayer: numbered animation states played as frame ranges on a pose player. A state
// change cross-fades for 0.15 s unless a state asks to switch at once.
#pragma once
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"

class PoseAnimStatePlayer final : public AnimStatePlayer
{
    REDER_CLASS(PoseAnimStatePlayer, AnimStatePlayer);

    static constexpr float kCrossFade = 0.15f;
    static constexpr float kLengthOffset = 1.01f;

    void ctor() {}
    // Null when unset or destroyed; an object that is no pose player is an invalid cast.
    Ref<IPoseAnimator> get_PoseTarget();
    void set_PoseTarget(Ref<System::Object> value);
    Ref<System::String> GetStateName(int32_t index);
    Ref<PosePlayEntry> PlayVariantAt(int32_t state, int32_t variant);
    bool ShouldSkipCrossFade(bool newStateFlag);
    static float GetCurrentDuration(Ref<IPoseAnimator> player);
    static float GetCurrentBaseDuration(Ref<IPoseAnimator> player);
    static float GetCurrentSpeed(Ref<IPoseAnimator> player);
    // Writes the message when the object's name holds the trace marker.
    static void LogIfNamed(Ref<RederEngine::Object> object, Ref<System::String> message);
    // Engine messages.
    void Restart();
    void Resume();
    // Enabled (a pooled piece taken back out, a new piece): a player that shows nothing resumes its
    // current state.
    void OnEnable();
    // Back in view after leaving it: the current state starts over. The first showing restarts
    // nothing, so a state or variant other scripts chose before the first frame stands.
    void OnBecameVisible();
    void OnBecameInvisible() { leftView = true; }

    int32_t StartState(int32_t index, bool resume) override;
    void StopState() override { get_PoseTarget()->Stop(); }
    float get_StateLength() override { return GetCurrentDuration(get_PoseTarget()); }
    Ref<WeightedEntry> PlayStateVariant(int32_t index) override;
    Ref<WeightedEntry> PlayStateVariant(int32_t index, bool blend) override;
    Ref<WeightedEntry> CrossFadeToState(int32_t index, float seconds) override;
    void PlayAnimation(int32_t animation, bool blend, float speed) override;
    float get_Speed() override { return GetCurrentSpeed(get_PoseTarget()); }
    void set_Speed(float value) override;
    Ref<System::Object> get_CurrentAnimationName() override;
    int32_t get_CurrentAnimation() override { return get_PoseTarget()->get_CurrentRangeIndex(); }
    void PlayAnimation(int32_t animation) override { get_PoseTarget()->Play(animation); }
    float GetStateLength(int32_t index) override;
    RederEngine::Color get_Color() override { return get_PoseTarget()->get_Color(); }
    void SetColor(float r, float g, float b, float a) override { get_PoseTarget()->SetColor(r, g, b, a); }
    float get_NormalizedTime() override;
    void set_NormalizedTime(float value) override;

    Ref<RederEngine::Object> poseTarget;
    int32_t crossFadeBlockedUntil;

private:
    bool leftView;
    Ref<PosePlayEntry> PlayRange(int32_t range, int32_t mode, float speed, bool blend);
    void PlayVariant(Ref<WeightedPicker> state, Ref<WeightedEntry> variant, bool loop);
    Ref<IPoseTimeline> get_Timeline();
};
