// Doubles for the creature tests: an animation player that makes its own states when it wakes, so
// clones play too, and notes what it is asked into one shared log.
#pragma once
#include <string>
#include <vector>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"

class ManagedAssemblyBuilder;

namespace CharacterTests
{
// "play i" (a state started), "variant i", "blend i", "stop", "colour r" (red x 100), in order.
std::vector<std::string>& CreaturePlayerCalls();

class CloneablePlayer final : public AnimStatePlayer
{
    REDER_CLASS(CloneablePlayer, AnimStatePlayer);
    static constexpr int32_t kStates = 1100;
    void Awake();
    int32_t StartState(int32_t index, bool) override;
    void StopState() override;
    float get_StateLength() override { return 0.5f; }
    Ref<WeightedEntry> PlayStateVariant(int32_t index) override;
    Ref<WeightedEntry> PlayStateVariant(int32_t index, bool blend) override;
    void PlayAnimation(int32_t, bool, float) override {}
    float get_Speed() override { return 1.0f; }
    void set_Speed(float) override {}
    Ref<System::Object> get_CurrentAnimationName() override { return nullptr; }
    int32_t get_CurrentAnimation() override { return 0; }
    void PlayAnimation(int32_t) override {}
    float GetStateLength(int32_t) override { return 0.5f; }
    RederEngine::Color get_Color() override { return colour; }
    void SetColor(float r, float g, float b, float a) override;
    float get_NormalizedTime() override { return 0.0f; }
    void set_NormalizedTime(float) override {}

    RederEngine::Color colour;
};
} // namespace CharacterTests

void RegisterCreatureTestClasses(ManagedAssemblyBuilder& assembly);
