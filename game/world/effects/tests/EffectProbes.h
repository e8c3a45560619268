// Doubles for the effects' and controls' tests on the scene double: a pose player that notes what
// it is asked to play, queue and stop, with looping ranges by index; the random integer the engine
// answers; and a level flow for the route runner.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include <string>
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/dev/RouteAutoRunner.h"

namespace GameTests
{
class NotingPoseTarget final : public RederEngine::MonoBehaviour, public IPoseAnimator
{
    REDER_CLASS(NotingPoseTarget, RederEngine::MonoBehaviour);
    void PlayBlended(int32_t range, float) override { Play(range); }
    void PlayBlended(int32_t range, int32_t mode, float) override { Play(range, mode); }
    Ref<PosePlayEntry> Play(int32_t range) override { return Play(range, 0); }
    Ref<PosePlayEntry> Play(int32_t range, int32_t) override { return Note(range, false); }
    void Stop() override
    {
        current = nullptr;
        ++stops;
    }
    Ref<PosePlayEntry> Enqueue(int32_t range) override { return Enqueue(range, 0); }
    Ref<PosePlayEntry> Enqueue(int32_t range, int32_t) override { return Note(range, true); }
    int32_t get_RangeCount() override { return 4; }
    // Range 3 loops; the others play once.
    Ref<FrameRange> GetRange(int32_t index) override;
    Ref<System::Array<FrameRange>> GetRanges() override { return nullptr; }
    Ref<PosePlayEntry> get_CurrentEntry() override { return current; }
    int32_t get_CurrentRangeIndex() override { return current ? current->rangeIndex : -1; }
    RederEngine::Color get_Color() override { return color; }
    void SetColor(float r, float g, float b, float a) override { color = {r, g, b, a}; }
    bool get_IsVisible() override { return true; }
    PoseFrame Tick(int32_t&, float) override { return {}; }

    // Played ranges as their index, queued ones as 100 + index; each entry's speed beside it.
    Ref<PosePlayEntry> Note(int32_t range, bool queued);
    Ref<PosePlayEntry> current;
    Ref<System::Collections::Generic::List<int32_t>> played;
    Ref<System::Collections::Generic::List<PosePlayEntry>> entries;
    int32_t stops;
    RederEngine::Color color;
};

// Enters the engine's integer random range, answering this value (clamped into the range).
void InstallRandomIntDouble();
int32_t& RandomIntAnswer();

// Materials for the remote material element: made from a shader or from text (noted), with a
// shader, a render queue and a main texture.
struct MaterialState
{
    bool fromText = false;
    System::Object* shader = nullptr;
    int32_t renderQueue = 2000;
    System::Object* texture = nullptr;
};
void InstallMaterialDouble();
MaterialState& MaterialOf(const Ref<System::Object>& material);
} // namespace GameTests

void RegisterEffectTestsAssembly(ManagedAssemblyBuilder& assembly);

namespace GameTests
{
// A level flow whose screens the test shows; it notes the runner's calls.
class NotingRouteFlow final : public RouteLevelFlow
{
    REDER_CLASS(NotingRouteFlow, RouteLevelFlow);
    bool IsShowingStart() override { return showing == 0; }
    void PressStart() override { Note("start"); }
    void ContinueMode() override { Note("continue"); }
    bool IsShowingMap() override { return showing == 1; }
    void StartLevel(Ref<System::Object> level) override { Note("level " + std::string(level ? "set" : "none")); }
    bool IsShowingResult() override { return showing == 2; }
    void LeaveResult() override { Note("leave"); }
    Ref<LevelRuntime> get_CurrentLevel() override { return nullptr; }
    void Note(const std::string& call);

    int32_t showing;
    Ref<System::Collections::Generic::List<System::String>> calls;
};
} // namespace GameTests
