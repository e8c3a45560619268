// StillAnimStatePlayer: an animation-state player for characters drawn without animation (a
// plain quad): it keeps which state is current and plays nothing.
#pragma once
#include "game/characters/core/AnimStatePlayer.h"

class StillAnimStatePlayer final : public AnimStatePlayer
{
    REDER_CLASS(StillAnimStatePlayer, AnimStatePlayer);

    static constexpr int32_t kStateCount = 32;
    static constexpr float kStateLength = 0.5f;

    // Makes the silent states; the model is the player's own object unless a target is set.
    void Awake();
    int32_t StartState(int32_t index, bool) override { return index; }
    void StopState() override {}
    float get_StateLength() override { return kStateLength; }
    Ref<WeightedEntry> PlayStateVariant(int32_t) override { return nullptr; }
    Ref<WeightedEntry> PlayStateVariant(int32_t, bool) override { return nullptr; }
    void PlayAnimation(int32_t, bool, float) override {}
    float get_Speed() override { return speed; }
    void set_Speed(float value) override { speed = value; }
    Ref<System::Object> get_CurrentAnimationName() override { return nullptr; }
    int32_t get_CurrentAnimation() override { return currentIndex; }
    void PlayAnimation(int32_t) override {}
    float GetStateLength(int32_t) override { return kStateLength; }
    RederEngine::Color get_Color() override { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    void SetColor(float, float, float, float) override {}
    float get_NormalizedTime() override { return normalizedTime; }
    void set_NormalizedTime(float value) override { normalizedTime = value; }

    float speed;
    float normalizedTime;
};
