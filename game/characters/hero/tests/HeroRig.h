// The hero's parts on a test walker: the hero with its states (walk, air, launch, hurt, stand,
// animation, pound, device, wall, mount), timed effects and two gears of each kind, plus an
// event log for its reports and a pose target that plays frame ranges without drawing.
#pragma once
#include <vector>
#include "game/characters/hero/HeroHitReport.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/characters/states/HitPointState.h"

class AnimatedHurtState;
class DeviceState;
class GroundPoundState;
class HeroAirState;
class HoldState;
class LevelEndInfo;
class LaunchState;
class SurfaceState;
class TimedEnableGroups;
class WalkToState;

namespace CharacterTests
{
class HeroEventLog final : public System::Object
{
    REDER_CLASS(HeroEventLog, System::Object);
    void OnHit(HeroHitReport report);
    void OnUse(Ref<Hero> hero) { (void)hero; ++uses; }
    void OnEnd(Ref<LevelEndInfo> info);
    void OnFail(int32_t kind);
    Ref<System::Collections::Generic::List<HeroHitReport>> hits;
    int32_t uses;
    int32_t ends;
    bool lastImmediate;
    Ref<System::String> order; // "hit ", "fail5 " ... as they arrive
};

// Every range is 30 frames; plays are counted per range.
class FakePoseTarget final : public RederEngine::MonoBehaviour, public IPoseAnimator
{
    REDER_CLASS(FakePoseTarget, RederEngine::MonoBehaviour);
    void PlayBlended(int32_t range, float) override { Play(range); }
    void PlayBlended(int32_t range, int32_t mode, float) override { Play(range, mode); }
    Ref<PosePlayEntry> Play(int32_t range) override { return Play(range, 0); }
    Ref<PosePlayEntry> Play(int32_t range, int32_t mode) override;
    void Stop() override {}
    Ref<PosePlayEntry> Enqueue(int32_t range) override { return Play(range); }
    Ref<PosePlayEntry> Enqueue(int32_t range, int32_t mode) override { return Play(range, mode); }
    int32_t get_RangeCount() override { return 16; }
    Ref<FrameRange> GetRange(int32_t index) override;
    Ref<System::Array<FrameRange>> GetRanges() override { return nullptr; }
    Ref<PosePlayEntry> get_CurrentEntry() override { return current; }
    int32_t get_CurrentRangeIndex() override { return current ? current->rangeIndex : -1; }
    RederEngine::Color get_Color() override { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    void SetColor(float, float, float, float) override {}
    bool get_IsVisible() override { return true; }
    PoseFrame Tick(int32_t&, float) override { return {}; }

    Ref<PosePlayEntry> current;
    Ref<System::Collections::Generic::List<int32_t>> played;
    int32_t rangeMode; // the play mode every range answers
};

struct HeroRig
{
    Walker walker;
    Ref<Hero> hero;
    Ref<WalkToState> walk;
    Ref<HeroAirState> air;
    Ref<LaunchState> launch;
    Ref<AnimatedHurtState> hurt;
    Ref<SurfaceState> stand;
    Ref<AnimationPlayState> animation;
    Ref<GroundPoundState> pound;
    Ref<DeviceState> device;
    Ref<HoldState> mount;
    Ref<TimedEnableGroups> effects;
    Ref<HeroEventLog> log;
};

class HeroWorldTest : public CharacterWorldTest
{
protected:
    // A walker named "hero" at (x, y) with the hero's parts, started.
    HeroRig MakeHeroRig(float x, float y);
    // A walker whose animation player is a pose player over a FakePoseTarget.
    Walker MakePoseWalker(const char* name, float x, float y);
};
} // namespace CharacterTests
