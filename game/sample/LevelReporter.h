// LevelReporter: says what happens in a sample level the director runs. It prints each change of
// the hero's state, the hero's hit and the level's end as they happen, and every 60 frames the
// hero's centre in the frame's pixels and a hash of both characters' state. Every 10 frames it
// prints the camera's local position and half view height at plane 0, and each change of the
// camera director's zone.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/characters/hero/HeroHitReport.h"
#include "game/characters/states/CharacterState.h"

class Character;
class LevelEndInfo;
class LevelRuntime;

class LevelReporter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelReporter, RederEngine::MonoBehaviour);

    static constexpr int32_t kReportEvery = 60;
    static constexpr int32_t kCameraReportEvery = 10;

    void Start();
    void Update();
    void OnHeroHit(HeroHitReport report);
    void OnEnded(Ref<LevelEndInfo> info);
    void OnFailed(int32_t kind);
    // 16 hex digits over positions and velocities (to 1e-4), states, health and the run state.
    uint64_t StateHash();
    void ReportCamera();

    Ref<LevelRuntime> runtime;
    Ref<Character> creature;
    int32_t frame;
    Ref<CharacterState> lastHeroState;
    bool cameraZoned;
};
