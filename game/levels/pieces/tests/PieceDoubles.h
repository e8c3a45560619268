// Doubles for the pieces' tests: an effect part that plays while told to.
#pragma once
#include "game/characters/PrefabPool.h"

namespace GameTests
{
class ScriptedPart final : public EffectPart
{
    REDER_CLASS(ScriptedPart, EffectPart);
    bool IsLooping() override { return loops; }
    void Play() override { playing = true; }
    void Stop() override { playing = false; }
    bool IsPlaying() override { return playing; }
    void SetColor(RederEngine::Color color) override { lastColor = color; }

    bool loops;
    bool playing;
    RederEngine::Color lastColor;
};
} // namespace GameTests
