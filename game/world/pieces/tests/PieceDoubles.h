// Doubles for the pieces' tests: an effect part that plays while told to, and a pose player that
// notes the ranges it is asked to play.
#pragma once
#include "game/framework/pools/EffectPart.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"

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

class NotingPosePlayer final : public RederEngine::MonoBehaviour, public IPoseAnimator
{
    REDER_CLASS(NotingPosePlayer, RederEngine::MonoBehaviour);
    void PlayBlended(int32_t range, float) override { Play(range); }
    void PlayBlended(int32_t range, int32_t mode, float) override { Play(range, mode); }
    Ref<PosePlayEntry> Play(int32_t range) override { return Play(range, 0); }
    Ref<PosePlayEntry> Play(int32_t range, int32_t) override { return Note(range, false); }
    void Stop() override {}
    Ref<PosePlayEntry> Enqueue(int32_t range) override { return Enqueue(range, 0); }
    Ref<PosePlayEntry> Enqueue(int32_t range, int32_t) override { return Note(range, true); }
    int32_t get_RangeCount() override { return 16; }
    Ref<FrameRange> GetRange(int32_t) override { return nullptr; }
    Ref<System::Array<FrameRange>> GetRanges() override { return nullptr; }
    Ref<PosePlayEntry> get_CurrentEntry() override { return current; }
    int32_t get_CurrentRangeIndex() override { return current ? current->rangeIndex : -1; }
    RederEngine::Color get_Color() override { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    void SetColor(float, float, float, float) override {}
    bool get_IsVisible() override { return true; }
    PoseFrame Tick(int32_t&, float) override { return {}; }

    // Ranges played as their index, enqueued ones as 100 + index.
    Ref<PosePlayEntry> Note(int32_t range, bool queued);
    Ref<PosePlayEntry> current;
    Ref<System::Collections::Generic::List<int32_t>> played;
};
} // namespace GameTests
