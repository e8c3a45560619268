#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/particles/tests/ParticleFrameFixture.h"
#include "engine/particles/tests/ParticleTestSupport.h"

namespace
{
// The seeds one emission of count particles draws from a system seed: lane j is the generator
// seeded with seed + 367·j, and each group of four steps it five times (seed, lifetime, size,
// rotation, colour) starting with the seed.
std::vector<uint32_t> EmissionSeeds(uint32_t seed, size_t count)
{
    std::vector<uint32_t> seeds(count);
    for (uint32_t j = 0; j < 4; ++j)
    {
        RandomState lane;
        SeedParticleRandom(lane, seed + 367u * j);
        for (size_t k = j; k < count; k += 4)
        {
            seeds[k] = lane.Next();
            for (int d = 0; d < 4; ++d)
                lane.Next();
        }
    }
    return seeds;
}
} // namespace

TEST_F(ParticleFrameTest, LongFramesAreCutIntoSubStepsAndLargeBacklogsIntoCoarseOnes)
{
    ParticleFrameTimes limits;
    limits.maximumParticleDeltaTime = 0.1f;
    EXPECT_FLOAT_EQ(ParticleSystem::GetStepSize(false, false, 0.5f, limits), 0.1f);
    EXPECT_FLOAT_EQ(ParticleSystem::GetStepSize(false, false, 0.05f, limits), 0.05f);

    // A 12 s backlog with 0.02 s steps in a 5 s loop: seven 1 s steps, then 0.02 s steps.
    std::vector<float> steps;
    float backlog = 12.0f, h = 0.02f;
    while (backlog >= 0.000001f && steps.size() < 12)
    {
        h = ParticleSystem::NextSubStep(backlog, h, 0.02f, 5.0f);
        steps.push_back(h);
        backlog -= h;
    }
    ASSERT_GE(steps.size(), 9u);
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(steps[i], 1.0f) << i;
    EXPECT_FLOAT_EQ(steps[7], 0.02f);
}

TEST_F(ParticleFrameTest, ASpeedOfZeroStepsNothing)
{
    system->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 10.0f);
    system->GetReadOnlyState().simulationSpeed = 0.0f;
    system->Play();
    Frame(0.5f);
    EXPECT_EQ(system->GetState().loopTime, 0.0f);
    EXPECT_EQ(system->GetParticleCount(), 0u);
}

TEST_F(ParticleFrameTest, AStartDelayHoldsEmissionBackUntilItHasPassed)
{
    system->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 10.0f);
    system->GetReadOnlyState().startDelay.Reset(kMinMaxCurveScalar, 2.0f);
    system->Play();
    std::vector<size_t> counts;
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.5f);
        counts.push_back(system->GetParticleCount());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 0, 0, 5}));
}

TEST_F(ParticleFrameTest, RingBufferModesDecideWhatABurstBeyondTheLimitLeaves)
{
    for (int32_t mode : {0, 1, 2})
    {
        ParticleSystem* made = MakeSystem();
        system = made;
        made->GetModules().initial.maxNumParticles = 10;
        made->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 1.0f);
        made->GetReadOnlyState().ringBufferMode = mode;
        made->GetReadOnlyState().ringBufferLoopRange = Vector2f(0.2f, 0.8f);
        AddBurst(0.0f, 20.0f);
        made->Play();
        Frame(0.1f);
        ASSERT_EQ(made->GetParticleCount(), 10u) << mode;
        if (mode == 1)
        {
            // The first ten were overwritten in order by the last ten.
            const std::vector<uint32_t> emitted = EmissionSeeds(5, 20);
            for (size_t i = 0; i < 10; ++i)
                EXPECT_EQ(made->GetParticles().randomSeed[i], emitted[10 + i]) << i;
        }
        // Well past the lifetime: mode 0 lets them die, modes 1 and 2 keep them.
        for (int i = 0; i < 30; ++i)
            Frame(0.1f);
        EXPECT_EQ(made->GetParticleCount(), mode == 0 ? 0u : 10u) << mode;
        if (mode == 2)
            for (size_t i = 0; i < 10; ++i)
            {
                EXPECT_GE(made->GetParticles().agePercent[i], 20.0f);
                EXPECT_LE(made->GetParticles().agePercent[i], 80.0f);
            }
    }
}

TEST_F(ParticleFrameTest, AnOverwritingRingBufferWithNoRoomFinishesEveryParticleWithItsDeath)
{
    ParticleSystem* child = MakeSystem();
    ParticleSystemEmissionData& childEmission = child->GetModules().emission.GetData();
    childEmission.m_BurstCount = 1;
    childEmission.bursts[0].ResetToDefaults();
    childEmission.bursts[0].countCurve.Reset(kMinMaxCurveScalar, 1.0f);
    system->GetModules().sub.enabled = true;
    system->GetModules().sub.subEmitters.push_back(SubEmitterData{child->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    system->GetReadOnlyState().ringBufferMode = 1;
    system->EmitParticlesExternal(3);
    ASSERT_EQ(system->GetParticleCount(), 3u);
    system->GetModules().initial.maxNumParticles = 0;
    ManagedParticleRecord record{};
    record.startLifetime = record.remainingLifetime = 1.0f;
    system->EmitParticle(record);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_EQ(child->GetParticleCount(), 4u);
}

TEST_F(ParticleFrameTest, ARingBufferWithNoRoomStillEmitsEachFrameWithBirthsAndDeaths)
{
    for (int32_t mode : {1, 2})
    {
        ParticleSystem* parent = MakeSystem();
        system = parent;
        ParticleSystem* born = MakeSystem();
        ParticleSystem* died = MakeSystem();
        for (ParticleSystem* child : {born, died})
        {
            ParticleSystemEmissionData& data = child->GetModules().emission.GetData();
            data.m_BurstCount = 1;
            data.bursts[0].ResetToDefaults();
            data.bursts[0].countCurve.Reset(kMinMaxCurveScalar, 1.0f);
        }
        parent->GetModules().sub.enabled = true;
        parent->GetModules().sub.subEmitters.push_back(SubEmitterData{born->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
        parent->GetModules().sub.subEmitters.push_back(SubEmitterData{died->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
        parent->GetReadOnlyState().ringBufferMode = mode;
        AddBurst(0.0f, 2.0f);
        parent->Play();
        parent->EmitParticlesExternal(3);
        ASSERT_EQ(parent->GetParticleCount(), 3u) << mode;
        parent->GetModules().initial.maxNumParticles = 0;
        Frame(0.1f);
        // The burst is born and, with the three already alive, finished at once; only an
        // overwriting ring gives them their deaths.
        EXPECT_EQ(parent->GetParticleCount(), 0u) << mode;
        EXPECT_EQ(born->GetParticleCount(), 2u + 3u) << mode;
        EXPECT_EQ(died->GetParticleCount(), mode == 1 ? 5u : 0u) << mode;
        EXPECT_EQ(parent->GetState().ringBufferCursor, 0) << mode;
    }
}

// A limit lowered under the live count: the old particles past it go round the ring too, each
// giving the one it overwrites its death, rather than being cut off unseen.
TEST_F(ParticleFrameTest, ALoweredRingBufferLimitOverwritesThroughTheOldParticlesToo)
{
    ParticleSystem* died = MakeSystem();
    ParticleSystemEmissionData& data = died->GetModules().emission.GetData();
    data.m_BurstCount = 1;
    data.bursts[0].ResetToDefaults();
    data.bursts[0].countCurve.Reset(kMinMaxCurveScalar, 1.0f);
    system->GetModules().sub.enabled = true;
    system->GetModules().sub.subEmitters.push_back(SubEmitterData{died->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    system->GetReadOnlyState().ringBufferMode = 1;
    system->Play();
    system->EmitParticlesExternal(10);
    ASSERT_EQ(system->GetParticleCount(), 10u);
    const std::vector<uint32_t> seeds(system->GetParticles().randomSeed.begin(), system->GetParticles().randomSeed.begin() + 10);
    system->GetModules().initial.maxNumParticles = 5;
    system->EmitParticlesExternal(1);
    ASSERT_EQ(system->GetParticleCount(), 5u);
    EXPECT_EQ(died->GetParticleCount(), 6u) << "particles 0-5 were overwritten";
    // Slot 0 took particle 5, then the new one; slots 1-4 hold particles 6-9.
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(system->GetParticles().randomSeed[i], seeds[5 + i]) << i;
}

TEST_F(ParticleFrameTest, RingBufferEmissionOfAHugeCountStaysBounded)
{
    system->GetModules().initial.maxNumParticles = 10;
    system->GetReadOnlyState().ringBufferMode = 1;
    AddBurst(0.0f, 100000.0f);
    system->Play();
    const size_t reserved = system->GetParticles().GetCapacity();
    Frame(0.1f);
    EXPECT_EQ(system->GetParticleCount(), 10u);
    EXPECT_EQ(system->GetParticles().GetCapacity(), reserved);

    // 25 into a ring of 10: the last ten emitted survive, as one particle at a time would leave them.
    ParticleSystem* small = MakeSystem();
    system = small;
    small->GetModules().initial.maxNumParticles = 10;
    small->GetReadOnlyState().ringBufferMode = 1;
    AddBurst(0.0f, 25.0f);
    small->Play();
    Frame(0.1f);
    const std::vector<uint32_t> emitted = EmissionSeeds(5, 25);
    ASSERT_EQ(small->GetParticleCount(), 10u);
    // Slots 0-4 hold the last five, 5-9 the five before them.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(small->GetParticles().randomSeed[i], emitted[i < 5 ? 20 + i : 10 + i]) << i;
}

TEST_F(ParticleFrameTest, TheUpdateListGivesBackRoomOnceItHasHalved)
{
    std::vector<ParticleSystem*> made;
    for (int i = 0; i < 64; ++i)
    {
        made.push_back(MakeSystem());
        made.back()->AddToManager();
    }
    const dynamic_array<ParticleSystem*>& systems = GetParticleSystemManager().systems;
    const size_t full = systems.capacity();
    for (int i = 0; i < 48; ++i)
        made[size_t(i)]->RemoveFromManager();
    EXPECT_LE(systems.capacity(), full / 2);
    ASSERT_EQ(systems.size(), 16u);
    for (size_t i = 48; i < 64; ++i)
        EXPECT_TRUE(std::find(systems.begin(), systems.end(), made[i]) != systems.end()) << i;
}

TEST_F(ParticleFrameTest, PlayNeedsAnActiveGameObject)
{
    gameObject->SetSelfActive(false);
    system->Play();
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsInManager());
}

TEST_F(ParticleFrameTest, PauseThenPlayKeepsTheLoopTimeAndStopRestartsIt)
{
    system->Play();
    Frame(0.5f);
    Frame(0.5f);
    system->Pause();
    EXPECT_FALSE(system->IsInManager());
    Frame(0.5f);
    EXPECT_FLOAT_EQ(system->GetState().loopTime, 1.0f);
    system->Play();
    Frame(0.5f);
    EXPECT_FLOAT_EQ(system->GetState().loopTime, 1.5f);
    system->Stop(0);
    system->Play();
    EXPECT_EQ(system->GetState().loopTime, 0.0f);
}

TEST_F(ParticleFrameTest, StopWithParticlesAliveKeepsTheSystemListedUntilTheyDie)
{
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 1.0f);
    AddBurst(0.0f, 3.0f);
    system->Play();
    Frame(0.1f);
    ASSERT_EQ(system->GetParticleCount(), 3u);
    system->Stop(1);
    Frame(0.5f);
    EXPECT_TRUE(system->IsInManager());
    EXPECT_TRUE(system->IsAlive());
    Frame(0.6f);
    EXPECT_FALSE(system->IsInManager());
    EXPECT_TRUE(system->IsStopped());

    system->Play();
    Frame(0.1f);
    system->Stop(0);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_TRUE(system->IsStopped());
}

TEST_F(ParticleFrameTest, TheDisableStopActionRunsWhenTheLastParticleDies)
{
    system->GetReadOnlyState().stopAction = kStopActionDisable;
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 0.5f);
    AddBurst(0.0f, 2.0f);
    system->GetReadOnlyState().looping = false;
    system->GetReadOnlyState().lengthInSec = 0.2f;
    system->Play();
    Frame(0.1f);
    EXPECT_TRUE(gameObject->IsActive());
    for (int i = 0; i < 10; ++i)
        Frame(0.1f);
    EXPECT_FALSE(gameObject->IsActive());
}

TEST_F(ParticleFrameTest, UnscaledSystemsKeepMovingWhenTimeStands)
{
    ParticleSystem* unscaled = MakeSystem();
    unscaled->GetReadOnlyState().useUnscaledTime = true;
    system->Play();
    unscaled->Play();
    times.deltaTime = 0.0f;
    times.unscaledDeltaTime = 0.25f;
    ParticleSystemBeginUpdateAll(times);
    ParticleSystemEndUpdateAll();
    EXPECT_FLOAT_EQ(unscaled->GetState().loopTime, 0.25f);
    EXPECT_EQ(system->GetState().loopTime, 0.0f);
}

TEST_F(ParticleFrameTest, ARestartWithAFixedSeedRepeatsEveryParticle)
{
    system->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveTwoScalars, 30.0f);
    system->GetModules().emission.GetData().rateOverTime.SetMinScalar(5.0f);
    system->GetModules().initial.startSpeed.Reset(kMinMaxCurveTwoScalars, 3.0f);
    system->GetModules().initial.startSize.Reset(kMinMaxCurveTwoScalars, 2.0f);
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveTwoScalars, 4.0f);
    auto run = [this]() {
        system->Stop(0);
        system->Play();
        for (int i = 0; i < 20; ++i)
            Frame(0.05f);
        const ParticleSystemParticles& p = system->GetParticles();
        std::vector<float> values(p.position[2].begin(), p.position[2].begin() + p.GetParticleCount());
        values.insert(values.end(), p.size[0].begin(), p.size[0].begin() + p.GetParticleCount());
        values.insert(values.end(), p.invStartLifetime.begin(), p.invStartLifetime.begin() + p.GetParticleCount());
        return values;
    };
    const std::vector<float> first = run();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(run(), first);

    // An automatic seed draws the next shared seed at every restart.
    system->GetReadOnlyState().autoRandomSeed = true;
    system->Stop(0);
    system->Play();
    const uint32_t seed = system->GetReadOnlyState().randomSeed;
    system->Stop(0);
    system->Play();
    EXPECT_NE(system->GetReadOnlyState().randomSeed, seed);
}

TEST_F(ParticleFrameTest, ARestartDrawsNewSeedsForTheSubEmittersToo)
{
    ParticleSystem* sub = MakeSystem();
    sub->GetReadOnlyState().autoRandomSeed = true;
    system->GetModules().sub.subEmitters.push_back(SubEmitterData{sub->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    system->GetModules().sub.enabled = true;
    const uint32_t before = sub->GetReadOnlyState().randomSeed;
    system->Play();
    const uint32_t first = sub->GetReadOnlyState().randomSeed;
    EXPECT_NE(first, before);
    system->Stop(0);
    system->Play();
    const uint32_t second = sub->GetReadOnlyState().randomSeed;
    EXPECT_NE(second, first);
    system->Stop(0);
    system->GetModules().sub.enabled = false;
    system->Play();
    EXPECT_EQ(sub->GetReadOnlyState().randomSeed, second) << "a disabled module restarts nothing";
}

TEST_F(ParticleFrameTest, PrewarmingAnOverlongSystemReportsThePrecisionIssue)
{
    ParticleSystemReadOnlyState& settings = system->GetReadOnlyState();
    settings.lengthInSec = 100000.0f;
    settings.prewarm = true;
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 600000.0f);
    times.fixedDeltaTime = 0.02f;
    GetParticleSystemManager().times = times;
    LogCapture log;
    system->Play();
    EXPECT_TRUE(log.HasMessage("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value."));
    EXPECT_EQ(system->GetParticleCount(), 0u);
}

TEST_F(ParticleFrameTest, PrewarmLeavesTheLoopWhereAlwaysPlayingWouldHaveIt)
{
    ParticleSystemReadOnlyState& settings = system->GetReadOnlyState();
    settings.lengthInSec = 2.0f;
    settings.prewarm = true;
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 1.0f);
    system->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 10.0f);
    GetParticleSystemManager().times.fixedDeltaTime = 0.02f;
    system->Play();
    // One lifetime simulated from loop time 1 (skipped −1 wraps to 1): about ten particles alive.
    EXPECT_NEAR(float(system->GetParticleCount()), 10.0f, 1.0f);
    EXPECT_TRUE(system->IsPlaying());
}

TEST_F(ParticleFrameTest, ScriptEmissionPlaysAStoppedSystemOnlyForItsParticles)
{
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 0.5f);
    system->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 50.0f);
    system->EmitParticlesExternal(0);
    system->EmitParticlesExternal(-3);
    EXPECT_TRUE(system->IsStopped());
    EXPECT_EQ(system->GetParticleCount(), 0u);

    system->EmitParticlesExternal(5);
    EXPECT_EQ(system->GetParticleCount(), 5u);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(system->GetState().stopEmitting);
    Frame(0.3f);
    EXPECT_EQ(system->GetParticleCount(), 5u);
    Frame(0.3f);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsInManager());
}

TEST_F(ParticleFrameTest, ScriptParticleAccessChecksItsOffsets)
{
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 2.0f);
    system->EmitParticlesExternal(4);
    ManagedParticleRecord records[4];
    EXPECT_EQ(system->GetParticles(records, 4, -1), 0u);
    EXPECT_EQ(system->GetParticles(records, 4, 4), 0u);
    EXPECT_EQ(system->GetParticles(records, 10, 2), 2u);
    ASSERT_EQ(system->GetParticles(records, 4, 0), 4u);
    EXPECT_FLOAT_EQ(records[0].startLifetime, 2.0f);

    // A dead record is removed at once; the others stay.
    records[1].remainingLifetime = 0.0f;
    system->SetParticles(records, 4, 0);
    EXPECT_EQ(system->GetParticleCount(), 3u);
    // A negative offset is refused; one past the count appends.
    system->SetParticles(records, 1, -5);
    EXPECT_EQ(system->GetParticleCount(), 3u);
    records[0].remainingLifetime = 1.0f;
    system->SetParticles(records, 1, 100);
    EXPECT_EQ(system->GetParticleCount(), 4u);

    // Reading leaves the axes mesh particles turn about as they are.
    ASSERT_EQ(system->GetParticles(records, 4, 0), 4u);
    records[2].rotationAxis = Vector3f(1, 0, 0);
    system->SetParticles(records, 4, 0);
    for (int read = 0; read < 2; ++read)
    {
        ASSERT_EQ(system->GetParticles(records, 4, 0), 4u);
        EXPECT_FLOAT_EQ(records[2].rotationAxis.x, 1.0f) << read;
        EXPECT_FLOAT_EQ(records[2].rotationAxis.y, 0.0f) << read;
    }
}

TEST_F(ParticleFrameTest, HierarchyCallsReachEveryDescendantOnce)
{
    ParticleSystem* child = MakeSystem();
    Transform& parentTransform = *gameObject->QueryComponent<Transform>();
    child->GetGameObjectPtr()->QueryComponent<Transform>()->SetParent(&parentTransform);
    child->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 1.0f);
    child->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 20.0f);

    ParticleSystem::PlayWithChildren(parentTransform, false);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());
    ParticleSystem::PlayWithChildren(parentTransform, true);
    EXPECT_TRUE(child->IsPlaying());
    Frame(0.5f);
    ASSERT_GT(child->GetParticleCount(), 0u);

    // Stop emitting everywhere: the child's particles keep the hierarchy alive until they die.
    ParticleSystem::StopWithChildren(parentTransform, true, 1);
    EXPECT_TRUE(ParticleSystem::IsAliveWithChildren(parentTransform, true));
    Frame(1.1f);
    EXPECT_FALSE(ParticleSystem::IsAliveWithChildren(parentTransform, true));

    // A stopped system simulates from a restart.
    ParticleSystem::SimulateWithChildren(parentTransform, true, kParticleStepFixed | 2u, 0.5f);
    EXPECT_GT(child->GetParticleCount(), 0u);
    ParticleSystem::ClearWithChildren(parentTransform, true);
    EXPECT_EQ(child->GetParticleCount(), 0u);
}

TEST_F(ParticleFrameTest, HierarchyCallsFollowTheSubEmitterList)
{
    // One sub-emitter is a child object, the other lives elsewhere in the scene.
    Transform& parentTransform = *gameObject->QueryComponent<Transform>();
    ParticleSystem* childSub = MakeSystem();
    childSub->GetGameObjectPtr()->QueryComponent<Transform>()->SetParent(&parentTransform);
    ParticleSystem* looseSub = MakeSystem();
    for (ParticleSystem* sub : {childSub, looseSub})
    {
        sub->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 5.0f);
        sub->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 20.0f);
        system->GetModules().sub.subEmitters.push_back(SubEmitterData{sub->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    }
    system->GetModules().sub.enabled = true;

    ParticleSystem::PlayWithChildren(parentTransform, true);
    EXPECT_TRUE(system->IsPlaying());
    for (ParticleSystem* sub : {childSub, looseSub})
    {
        EXPECT_FALSE(sub->IsPlaying());
        EXPECT_TRUE(sub->HasTransformInterest());
    }

    auto giveParticles = [&] {
        for (ParticleSystem* sub : {childSub, looseSub})
            sub->EmitParticlesExternal(3);
    };
    giveParticles();
    ParticleSystem::StopWithChildren(parentTransform, false, 1);
    EXPECT_EQ(looseSub->GetParticleCount(), 3u);
    ParticleSystem::StopWithChildren(parentTransform, false, 0);
    EXPECT_EQ(looseSub->GetParticleCount(), 0u);

    giveParticles();
    EXPECT_TRUE(ParticleSystem::IsAliveWithChildren(parentTransform, false));
    ParticleSystem::PauseWithChildren(parentTransform, false);
    EXPECT_EQ(looseSub->GetState().playState, kParticlePlayStatePaused);
    ParticleSystem::ClearWithChildren(parentTransform, false);
    EXPECT_EQ(childSub->GetParticleCount(), 0u);
    EXPECT_EQ(looseSub->GetParticleCount(), 0u);

    // A restart simulates the sub-emitters with no time of their own; otherwise with the call's.
    ParticleSystem::SimulateWithChildren(parentTransform, false, kParticleStepFixed | 2u, 0.5f);
    EXPECT_EQ(looseSub->GetParticleCount(), 0u);
    EXPECT_EQ(looseSub->GetState().playState, kParticlePlayStatePaused);
    ParticleSystem::SimulateWithChildren(parentTransform, false, kParticleStepFixed, 0.5f);
    EXPECT_GT(looseSub->GetState().loopTime, 0.4f);
}

TEST_F(ParticleFrameTest, UncullingCatchesUpOrResumesByCullingMode)
{
    for (int32_t mode : {kCullingPauseAndCatchup, kCullingPause})
    {
        ParticleSystem* made = MakeSystem();
        system = made;
        made->GetReadOnlyState().cullingMode = mode;
        made->GetReadOnlyState().lengthInSec = 5.0f;
        made->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 10.0f);
        made->Play();
        for (int i = 0; i < 10; ++i)
            Frame(0.1f);
        made->CheckCulling(false);
        ASSERT_TRUE(made->GetState().culled);
        EXPECT_FALSE(made->IsInManager());
        const float loopTimeAtCull = made->GetState().loopTime;
        for (int i = 0; i < 3; ++i)
            Frame(1.0f);
        EXPECT_EQ(made->GetState().loopTime, loopTimeAtCull);
        made->Uncull();
        EXPECT_TRUE(made->IsInManager());
        EXPECT_TRUE(made->IsPlaying());
        EXPECT_NEAR(made->GetState().loopTime, mode == kCullingPauseAndCatchup ? loopTimeAtCull + 3.0f : loopTimeAtCull, 0.03f) << mode;
        made->Stop(0);
    }

    // Always-simulate systems are never culled.
    system->GetReadOnlyState().cullingMode = kCullingAlwaysSimulate;
    system->Play();
    system->CheckCulling(false);
    EXPECT_FALSE(system->GetState().culled);
}

TEST_F(ParticleFrameTest, ProceduralModeNeedsTimeAloneToTellTheState)
{
    system->ComputeProceduralMode();
    EXPECT_TRUE(system->GetState().procedural);
    system->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    system->ComputeProceduralMode();
    EXPECT_FALSE(system->GetState().procedural);
    system->GetReadOnlyState().moveWithTransform = kSimulationSpaceLocal;
    system->GetModules().velocity.enabled = true;
    AnimationCurve& keys = system->GetModules().velocity.x.GetWritableMaxCurve();
    system->GetModules().velocity.x.SetMode(kMinMaxCurveCurve);
    for (int i = 0; i <= 10; ++i)
        keys.AddKey(Keyframe(float(i) / 10.0f + 0.001f, 1.0f));
    system->ComputeProceduralMode();
    EXPECT_FALSE(system->GetState().procedural);
    system->GetModules().velocity.enabled = false;

    // A rotation curve too many keys long cannot be integrated; ribbon trails need no history.
    RotationModule& rotation = system->GetModules().rotation;
    rotation.enabled = true;
    rotation.curve = system->GetModules().velocity.x;
    system->ComputeProceduralMode();
    EXPECT_FALSE(system->GetState().procedural);
    rotation.curve.Reset(kMinMaxCurveScalar, 1.0f);
    rotation.separateAxes = true;
    rotation.x = system->GetModules().velocity.x;
    system->ComputeProceduralMode();
    EXPECT_FALSE(system->GetState().procedural);
    rotation.separateAxes = false;
    system->GetModules().trail.enabled = true;
    for (const int32_t mode : {int32_t(kTrailModeRibbon), int32_t(kTrailModePerParticle)})
    {
        system->GetModules().trail.mode = mode;
        system->ComputeProceduralMode();
        EXPECT_EQ(system->GetState().procedural, mode == kTrailModeRibbon) << mode;
    }
    system->GetModules().trail.enabled = false;
    rotation.enabled = false;

    // Clearing a playing system decides its mode again.
    system->GetModules().velocity.enabled = false;
    system->Play();
    EXPECT_TRUE(system->GetState().procedural);
    system->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    system->Clear();
    EXPECT_FALSE(system->GetState().procedural);
    EXPECT_TRUE(system->IsPlaying());
}

TEST_F(ParticleFrameTest, TheCallbackStopActionSendsOneMessagePerStop)
{
    system->GetReadOnlyState().stopAction = kStopActionCallback;
    system->GetReadOnlyState().looping = false;
    system->GetReadOnlyState().lengthInSec = 0.2f;
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 0.3f);
    AddBurst(0.0f, 2.0f);
    for (int run = 1; run <= 2; ++run)
    {
        system->Play();
        for (int i = 0; i < 12; ++i)
            Frame(0.1f);
        EXPECT_EQ(s_StoppedMessages, run);
        EXPECT_TRUE(system->IsStopped());
    }
}

// A version-5 system: culling mode and simulation space only.
struct StoredParticleSystemVersion5
{
    int32_t cullingMode = kCullingPause;
    int32_t moveWithTransform = kSimulationSpaceLocal;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(cullingMode, "cullingMode");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    }
};

void ReadVersion5(StoredParticleSystemVersion5& stored, ParticleSystem& system)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, &stored, sizeof(stored));
        build.BeginTransfer("Base", "ParticleSystem", &stored, 0);
        stored.Transfer(build);
        build.EndTransfer();
    }
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(stored);
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    system.ReadTypeTree(transfer);
    transfer.GetReader().End();
}

TEST_F(ParticleFrameTest, Version5DataCullsOnlyProceduralSystems)
{
    StoredParticleSystemVersion5 procedural;
    ReadVersion5(procedural, *system);
    EXPECT_EQ(system->GetReadOnlyState().cullingMode, kCullingAutomatic);
    EXPECT_TRUE(system->GetState().nonProceduralEvent);

    StoredParticleSystemVersion5 world;
    world.moveWithTransform = kSimulationSpaceWorld;
    ReadVersion5(world, *system);
    EXPECT_EQ(system->GetReadOnlyState().cullingMode, kCullingAlwaysSimulate);
    EXPECT_TRUE(system->GetState().transformChanged);
}

TEST_F(ParticleFrameTest, DeathSubEmittersSpawnAtDyingParticlesAndNeverRunStopActions)
{
    ParticleSystem* child = MakeSystem();
    child->GetReadOnlyState().stopAction = kStopActionCallback;
    child->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 0.25f);
    ParticleSystemEmissionData& childEmission = child->GetModules().emission.GetData();
    childEmission.m_BurstCount = 1;
    childEmission.bursts[0].ResetToDefaults();
    childEmission.bursts[0].countCurve.Reset(kMinMaxCurveScalar, 3.0f);

    SubModule& sub = system->GetModules().sub;
    sub.enabled = true;
    sub.subEmitters.push_back(SubEmitterData{child->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    system->GetReadOnlyState().stopAction = kStopActionCallback;
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 2.0f);
    system->EmitParticlesExternal(2);
    Frame(0.1f);
    ASSERT_EQ(system->GetParticleCount(), 2u);

    // A script kills one particle: its death spawns the child's first burst where it was.
    ManagedParticleRecord records[2];
    ASSERT_EQ(system->GetParticles(records, 2, 0), 2u);
    records[0].remainingLifetime = 0.0f;
    system->SetParticles(records, 2, 0);
    EXPECT_EQ(system->GetParticleCount(), 1u);
    EXPECT_EQ(child->GetParticleCount(), 3u);

    // Everything dies out: only the parent reports its stop.
    for (int i = 0; i < 30; ++i)
        Frame(0.1f);
    EXPECT_EQ(child->GetParticleCount(), 0u);
    EXPECT_EQ(s_StoppedMessages, 1);
}

TEST_F(ParticleFrameTest, SubEmitterShapesPlaceTheirParticlesAroundTheParent)
{
    ParticleSystem* child = MakeSystem();
    ParticleSystemEmissionData& childEmission = child->GetModules().emission.GetData();
    childEmission.m_BurstCount = 1;
    childEmission.bursts[0].ResetToDefaults();
    childEmission.bursts[0].countCurve.Reset(kMinMaxCurveScalar, 8.0f);
    child->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 1.0f);
    ShapeModule& shape = child->GetModules().shape;
    shape.enabled = true;
    shape.type = kShapeSphere;
    shape.radius.value = 0.5f;

    SubModule& sub = system->GetModules().sub;
    sub.enabled = true;
    sub.subEmitters.push_back(SubEmitterData{child->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 2.0f);
    system->EmitParticlesExternal(1);
    Frame(0.1f);
    ManagedParticleRecord parent;
    ASSERT_EQ(system->GetParticles(&parent, 1, 0), 1u);
    parent.position = Vector3f(5, 0, 0);
    parent.remainingLifetime = 0.0f;
    system->SetParticles(&parent, 1, 0);
    ASSERT_EQ(child->GetParticleCount(), 8u);
    ManagedParticleRecord spawned[8];
    child->GetParticles(spawned, 8, 0);
    float spread = 0.0f;
    for (const ManagedParticleRecord& p : spawned)
    {
        EXPECT_LE(Magnitude(p.position - Vector3f(5, 0, 0)), 0.5f + 1e-4f);
        spread += Magnitude(p.velocity - spawned[0].velocity);
    }
    EXPECT_GT(spread, 0.1f); // the sphere's directions, not one shared direction
}

TEST_F(ParticleFrameTest, ASubEmitterTurnsTowardsTheParentsTravelByHowFarApartTheyAre)
{
    // A straight cone, or no shape at all: the child's particles leave along its turned forward axis.
    for (const bool withShape : {true, false})
    {
        ParticleSystem* child = MakeSystem();
        ParticleSystemEmissionData& childEmission = child->GetModules().emission.GetData();
        childEmission.m_BurstCount = 1;
        childEmission.bursts[0].ResetToDefaults();
        childEmission.bursts[0].countCurve.Reset(kMinMaxCurveScalar, 1.0f);
        child->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 1.0f);
        ShapeModule& shape = child->GetModules().shape;
        shape.enabled = withShape;
        shape.type = kShapeCone;
        shape.angle = 0.0f;
        shape.radius.value = 0.0001f;
        system->GetModules().sub.enabled = true;
        system->GetModules().sub.subEmitters.clear();
        system->GetModules().sub.subEmitters.push_back(SubEmitterData{child->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
        struct Case
        {
            Vector3f travel;
            float degreesFromForward;
        };
        // Half a right angle apart, the blend keeps cos 45° of the emitter's own facing.
        for (const Case& c : {Case{Vector3f(0, 0, 1), 0.0f}, Case{Vector3f(1, 0, 1), 45.0f * (1.0f - std::sqrt(0.5f))}, Case{Vector3f(1, 0, 0), 90.0f},
                              Case{Vector3f(0, 0, -1), 180.0f}})
        {
            child->Clear();
            ManagedParticleRecord parent{};
            parent.velocity = c.travel;
            parent.startLifetime = 1.0f;
            parent.remainingLifetime = 0.0f;
            system->SetParticles(&parent, 1, 0);
            ASSERT_EQ(child->GetParticleCount(), 1u);
            ManagedParticleRecord spawned;
            child->GetParticles(&spawned, 1, 0);
            const float cosine = std::clamp(spawned.velocity.z / Magnitude(spawned.velocity), -1.0f, 1.0f);
            EXPECT_NEAR(std::acos(cosine) * 57.29578f, c.degreesFromForward, 0.1f) << c.degreesFromForward << (withShape ? " cone" : " no shape");
        }
    }
}

TEST_F(ParticleFrameTest, ASubEmitterOfTwoParentsIsUpdatedOnceAndReported)
{
    ParticleSystem* second = MakeSystem();
    ParticleSystem* shared = MakeSystem();
    shared->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 0.0f);
    for (ParticleSystem* parent : {system, second})
    {
        parent->GetModules().sub.enabled = true;
        parent->GetModules().sub.subEmitters.push_back(SubEmitterData{shared->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
        parent->Play();
    }
    // Already playing, so it takes the frame's time from the one job that drives it.
    shared->Play();
    LogCapture log;
    Frame(0.25f);
    EXPECT_TRUE(log.HasMessage("Sub-emitters must be children of the system that spawns them"));
    EXPECT_TRUE(shared->GetState().drivenByParent);
    // Updated once: its loop time moved by one frame.
    EXPECT_FLOAT_EQ(shared->GetState().loopTime, 0.25f);
}

TEST_F(ParticleFrameTest, ASubEmitterOnADeactivatedObjectLeavesTheWalks)
{
    ParticleSystem* sub = MakeSystem();
    sub->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 3.0f);
    system->GetModules().sub.enabled = true;
    system->GetModules().sub.subEmitters.push_back(SubEmitterData{sub->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    system->Play();
    Frame(0.1f);
    ASSERT_TRUE(sub->GetState().drivenByParent);
    EXPECT_FLOAT_EQ(system->GetMaxSubEmitterLifetime(1.0f), 4.0f);

    sub->GetGameObjectPtr()->SetSelfActive(false);
    sub->GetState().drivenByParent = false;
    Frame(0.1f);
    EXPECT_FALSE(sub->GetState().drivenByParent) << "not marked as driven by its parent";
    EXPECT_FLOAT_EQ(system->GetMaxSubEmitterLifetime(1.0f), 0.0f);
}

TEST_F(ParticleFrameTest, ASubEmitterReachedTwiceInOneChainRunsOnceUnreported)
{
    // system -> last and system -> middle -> last: last runs once, at the deeper place, unreported,
    // with the delta time it was given before system's job started it.
    ParticleSystem* middle = MakeSystem();
    ParticleSystem* last = MakeSystem();
    for (auto [from, to] : {std::pair{system, last}, std::pair{system, middle}, std::pair{middle, last}})
    {
        from->GetModules().sub.enabled = true;
        from->GetModules().sub.subEmitters.push_back(SubEmitterData{to->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    }
    system->Play();
    LogCapture log;
    Frame(0.25f);
    EXPECT_FALSE(log.HasMessage("Sub-emitters must be children of the system that spawns them"));
    EXPECT_TRUE(last->GetState().drivenByParent);
    // Not playing when its update was made: started by its parent, it takes no time this frame.
    EXPECT_FLOAT_EQ(last->GetState().loopTime, 0.0f);
}

TEST_F(ParticleFrameTest, EveryListedSystemOfAChainIsDrivenByItsParentAndRunsOnce)
{
    // Birth chains keep every system alive and listed: from the second frame the list holds
    // system, middle, last, and last must still run only inside system's job.
    ParticleSystem* middle = MakeSystem();
    ParticleSystem* last = MakeSystem();
    system->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 20.0f);
    for (auto [from, to] : {std::pair{system, middle}, std::pair{middle, last}})
    {
        to->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 5.0f);
        to->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 4.0f);
        from->GetModules().sub.enabled = true;
        from->GetModules().sub.subEmitters.push_back(SubEmitterData{to->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    }
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 5.0f);
    system->Play();
    for (int f = 0; f < 3; ++f)
        Frame(0.25f);
    ASSERT_TRUE(last->IsInManager());
    EXPECT_TRUE(middle->GetState().drivenByParent);
    EXPECT_TRUE(last->GetState().drivenByParent);
    // One more frame moves each of them on by that frame once.
    const float middleBefore = middle->GetState().loopTime;
    const float lastBefore = last->GetState().loopTime;
    Frame(0.25f);
    EXPECT_FLOAT_EQ(middle->GetState().loopTime, middleBefore + 0.25f);
    EXPECT_FLOAT_EQ(last->GetState().loopTime, lastBefore + 0.25f);
}

TEST_F(ParticleFrameTest, ASubEmitterStartedByItsParentsJobTakesNoTimeInThatFrame)
{
    ParticleSystem* child = MakeSystem();
    child->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 5.0f);
    child->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 4.0f);
    system->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 20.0f);
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 5.0f);
    system->GetModules().sub.enabled = true;
    system->GetModules().sub.subEmitters.push_back(SubEmitterData{child->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    system->Play();
    std::vector<float> loopTimes;
    for (int f = 0; f < 3; ++f)
    {
        Frame(0.25f);
        loopTimes.push_back(child->GetState().loopTime);
    }
    // The first frame's parents spawn nothing, so it stops again; started for good in the
    // second, it was not playing when its update was made and its clock waits for the third.
    EXPECT_EQ(child->GetState().playState, kParticlePlayStatePlaying);
    EXPECT_GT(child->GetParticleCount(), 0u);
    EXPECT_EQ(loopTimes, (std::vector<float>{0.0f, 0.0f, 0.25f}));
}

TEST_F(ParticleFrameTest, SubEmitterCyclesAreCutAndLifetimesAddUpAlongChains)
{
    ParticleSystem* middle = MakeSystem();
    ParticleSystem* last = MakeSystem();
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 1.0f);
    middle->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 2.0f);
    last->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 3.0f);
    auto link = [](ParticleSystem* from, ParticleSystem* to) {
        from->GetModules().sub.enabled = true;
        from->GetModules().sub.subEmitters.push_back(SubEmitterData{to->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    };
    link(system, middle);
    link(middle, last);
    EXPECT_FLOAT_EQ(system->GetMaxSubEmitterLifetime(1.0f), 6.0f);

    // last → system closes a cycle: walks stop instead of recursing for ever.
    link(last, system);
    link(system, system);
    EXPECT_FLOAT_EQ(system->GetMaxSubEmitterLifetime(1.0f), 6.0f);
    system->Play();
    LogCapture log;
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_GE(log.Count(), 1u);
    EXPECT_FALSE(system->GetState().drivenByParent);
    EXPECT_FLOAT_EQ(system->GetState().loopTime, 0.2f);
}

TEST_F(ParticleFrameTest, WorkerThreadsGiveTheSameParticlesAsTheSynchronousExecutor)
{
    auto run = [this](int workers) {
        ShutdownJobQueues();
        if (workers == 0)
            InitializeSynchronousJobQueues();
        else
            InitializeJobQueuesWithWorkers(workers);
        std::vector<ParticleSystem*> systems;
        for (uint32_t i = 0; i < 8; ++i)
        {
            ParticleSystem* made = MakeSystem();
            made->GetReadOnlyState().randomSeed = 100 + i;
            made->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveTwoScalars, 200.0f);
            made->GetModules().initial.startSpeed.Reset(kMinMaxCurveTwoScalars, 4.0f);
            made->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 0.5f);
            made->Play();
            systems.push_back(made);
        }
        for (int f = 0; f < 30; ++f)
            Frame(1.0f / 30.0f);
        std::vector<float> positions;
        for (ParticleSystem* made : systems)
        {
            const ParticleFloatArray& z = made->GetParticles().position[2];
            positions.insert(positions.end(), z.begin(), z.end());
            made->Stop(0);
        }
        Frame(0.0f);
        return positions;
    };
    const std::vector<float> synchronous = run(0);
    const std::vector<float> threaded = run(3);
    ShutdownJobQueues();
    InitializeSynchronousJobQueues();
    ASSERT_GT(synchronous.size(), 100u);
    EXPECT_EQ(threaded, synchronous);
}

TEST_F(ParticleFrameTest, TheRaycastBudgetIsSharedByParticleCount)
{
    struct Case
    {
        size_t first, second;
        int32_t expectedFirst, expectedSecond;
    };
    for (const Case& c : {Case{20, 20, 5, 5}, Case{2, 20, 2, 8}})
    {
        ParticleSystem* a = MakeSystem();
        ParticleSystem* b = MakeSystem();
        ParticleSystem* pair[2] = {a, b};
        for (ParticleSystem* made : pair)
        {
            made->GetModules().collision.enabled = true;
            made->GetModules().collision.type = 1;
            made->GetModules().collision.quality = 1;
        }
        a->GetParticles().Resize(c.first);
        b->GetParticles().Resize(c.second);
        ParticleSystem::DistributeRaycastBudget(pair, 2, 10);
        EXPECT_EQ(a->GetRaycastBudget(), c.expectedFirst);
        EXPECT_EQ(b->GetRaycastBudget(), c.expectedSecond);
        a->GetParticles().Resize(0);
        b->GetParticles().Resize(0);
    }

    // Low quality refreshes every fifth frame; high quality takes a ray per particle.
    system->GetModules().collision.enabled = true;
    system->GetModules().collision.type = 1;
    system->GetModules().collision.quality = 2;
    system->GetParticles().Resize(7);
    std::vector<int32_t> budgets;
    for (int frame = 0; frame < 10; ++frame)
    {
        ParticleSystem::DistributeRaycastBudget(&system, 1, 100);
        budgets.push_back(system->GetRaycastBudget());
    }
    EXPECT_EQ(budgets, (std::vector<int32_t>{0, 0, 0, 0, 7, 0, 0, 0, 0, 7}));
    system->GetModules().collision.quality = 0;
    ParticleSystem::DistributeRaycastBudget(&system, 1, 3);
    EXPECT_EQ(system->GetRaycastBudget(), 7);
    system->GetParticles().Resize(0);
}

TEST_F(ParticleFrameTest, NewParticlesMoveAndTurnWithTheModulesOverTheirShareOfTheStep)
{
    // Still at birth, driven only by the velocity and rotation modules: a particle's travel and
    // turn are its age times the modules' rates, also for the part of the step after its birth.
    ParticleSystemModules& modules = system->GetModules();
    modules.initial.startSpeed.Reset(kMinMaxCurveScalar, 0.0f);
    modules.initial.startLifetime.Reset(kMinMaxCurveScalar, 5.0f);
    modules.emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 7.0f);
    modules.velocity.enabled = true;
    modules.velocity.x.Reset(kMinMaxCurveScalar, 10.0f);
    modules.velocity.speedModifier.Reset(kMinMaxCurveScalar, 0.5f);
    modules.rotation.enabled = true;
    modules.rotation.curve.Reset(kMinMaxCurveScalar, 2.0f);
    system->Play();
    for (int i = 0; i < 4; ++i)
        Frame(0.1f);
    const ParticleSystemParticles& particles = system->GetParticles();
    ASSERT_GE(particles.GetParticleCount(), 2u);
    for (size_t i = 0; i < particles.GetParticleCount(); ++i)
    {
        const float age = particles.agePercent[i] * 0.01f * 5.0f;
        EXPECT_NEAR(particles.position[0][i], 10.0f * 0.5f * age, 1e-4f) << i;
        EXPECT_NEAR(particles.rotation[2][i], 2.0f * age, 1e-4f) << i;
    }
}

TEST_F(ParticleFrameTest, OverwritingARingBufferParticleIsItsDeath)
{
    ParticleSystem* child = MakeSystem();
    child->GetModules().emission.GetData().m_BurstCount = 1;
    child->GetModules().emission.GetData().bursts[0].ResetToDefaults();
    child->GetModules().emission.GetData().bursts[0].countCurve.Reset(kMinMaxCurveScalar, 1.0f);
    SubModule& sub = system->GetModules().sub;
    sub.enabled = true;
    sub.subEmitters.push_back(SubEmitterData{child->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    system->GetModules().initial.maxNumParticles = 4;
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 100.0f);
    for (int32_t mode : {1, 2})
    {
        system->Clear();
        child->Clear();
        system->GetReadOnlyState().ringBufferMode = mode;
        system->EmitParticlesExternal(7);
        EXPECT_EQ(system->GetParticleCount(), 4u) << mode;
        // Mode 1 kills the three it overwrote; mode 2 only cycles ages and drops them unseen.
        EXPECT_EQ(child->GetParticleCount(), mode == 1 ? 3u : 0u) << mode;
    }
}

TEST_F(ParticleFrameTest, ScriptEmittedParticlesHaveTheirSizeOverLifetimeAtOnce)
{
    // Half size all life long: a particle a script hands over, or asks for, is drawn at half its
    // start size before any frame has run.
    SizeModule& size = system->GetModules().size;
    size.enabled = true;
    size.curve.Reset(kMinMaxCurveScalar, 0.5f);
    system->GetModules().initial.startSize.Reset(kMinMaxCurveScalar, 4.0f);
    ManagedParticleRecord record{};
    record.size = Vector3f(2.0f, 2.0f, 2.0f);
    record.startLifetime = record.remainingLifetime = 1.0f;
    system->EmitParticle(record);
    ASSERT_TRUE(system->GetParticles().usesCurrentSize);
    // The whole group of four holds the record, sized, though one particle is kept.
    ASSERT_EQ(system->GetParticleCount(), 1u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(system->GetParticles().currentSize[0].data()[i], 1.0f) << i;
        EXPECT_EQ(system->GetParticles().invStartLifetime.data()[i], 1.0f) << i;
    }
    system->EmitParticlesExternal(2);
    ManagedEmitParams parameters{};
    system->EmitWithParameters(parameters, 1);
    const ParticleSystemParticles& particles = system->GetParticles();
    ASSERT_EQ(particles.GetParticleCount(), 4u);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(particles.currentSize[0][i], 2.0f) << i;
}

TEST_F(ParticleFrameTest, AProceduralCatchUpPlacesParticlesByTheShape)
{
    // Standing still inside a unit sphere: a restarted simulation of a procedural system puts its
    // particles where the shape emits them, not all at the emitter.
    ParticleSystemModules& modules = system->GetModules();
    modules.initial.startSpeed.Reset(kMinMaxCurveScalar, 0.0f);
    modules.emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 20.0f);
    modules.shape.enabled = true;
    modules.shape.type = kShapeSphere;
    // Not looping: the whole second is simulated in closed form.
    system->GetReadOnlyState().looping = false;
    system->ComputeProceduralMode();
    ASSERT_TRUE(system->GetState().procedural);
    system->Simulate(2u, 1.0f);
    const ParticleSystemParticles& particles = system->GetParticles();
    ASSERT_GE(particles.GetParticleCount(), 10u);
    float farthest = 0.0f;
    for (size_t i = 0; i < particles.GetParticleCount(); ++i)
    {
        const float r = std::sqrt(particles.position[0][i] * particles.position[0][i] + particles.position[1][i] * particles.position[1][i] +
                                  particles.position[2][i] * particles.position[2][i]);
        EXPECT_LE(r, 1.0001f) << i;
        farthest = std::max(farthest, r);
    }
    EXPECT_GT(farthest, 0.3f);
}

TEST_F(ParticleFrameTest, ARestartedSimulationPastTheDurationKeepsTheLastParticles)
{
    // Five seconds of emission, three-second lives: six seconds in, the particles of the last two
    // seconds are still alive although the system stopped when the duration ran out.
    system->GetReadOnlyState().looping = false;
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 3.0f);
    system->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 10.0f);
    system->ComputeProceduralMode();
    ASSERT_TRUE(system->GetState().procedural);
    system->Simulate(2u, 6.0f);
    EXPECT_GE(system->GetParticleCount(), 10u);
    EXPECT_LE(system->GetParticleCount(), 21u);
    EXPECT_EQ(system->GetState().playState, kParticlePlayStatePaused);
}

TEST_F(ParticleFrameTest, ADeadParticleKeptForItsTrailStandsStillUntilRibbonsDropTheHistory)
{
    system->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 10.0f);
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 0.25f);
    TrailModule& trail = system->GetModules().trail;
    trail.enabled = true;
    trail.dieWithParticles = false;
    trail.minVertexDistance = 0.0f;
    trail.lifetime.Reset(kMinMaxCurveScalar, 1.0f);
    AddBurst(0.0f, 1.0f);
    system->Play();
    for (int i = 0; i < 4; ++i)
        Frame(0.1f);
    const ParticleSystemParticles& particles = system->GetParticles();
    ASSERT_EQ(system->GetParticleCount(), 1u);
    ASSERT_GT(particles.agePercent[0], 100.0f);
    const float z = particles.position[2][0];
    Frame(0.02f);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    EXPECT_EQ(particles.velocity[2][0], 0.0f);
    EXPECT_EQ(particles.position[2][0], z);

    // Ribbons keep no history: the flag goes, and the dead particle with it.
    trail.mode = kTrailModeRibbon;
    Frame(0.02f);
    EXPECT_FALSE(particles.usesTrailHistory);
    EXPECT_EQ(system->GetParticleCount(), 0u);
}

TEST_F(ParticleFrameTest, ANewbornsTrailStartsWhereItWasPlaced)
{
    system->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 10.0f);
    TrailModule& trail = system->GetModules().trail;
    trail.enabled = true;
    trail.minVertexDistance = 0.0f;
    trail.lifetime.Reset(kMinMaxCurveScalar, 1.0f);
    // Born at points through the step, so the earlier ones' shares move them away.
    system->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 25.0f);
    system->Play();
    Frame(0.1f);
    const ParticleSystemParticles& particles = system->GetParticles();
    ASSERT_GE(system->GetParticleCount(), 2u);
    float farthest = 0.0f;
    for (size_t i = 0; i < system->GetParticleCount(); ++i)
    {
        farthest = std::max(farthest, particles.position[2][i]);
        ASSERT_GT(particles.trailHistory.GetPointCount(i), 0) << i;
        EXPECT_EQ(particles.trailHistory.GetPoint(i, 0).position.z, 0.0f) << i;
    }
    EXPECT_GT(farthest, 0.01f);
}

TEST_F(ParticleFrameTest, TheBoundsHoldEveryTrailPoint)
{
    system->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 10.0f);
    system->GetModules().initial.startSize.Reset(kMinMaxCurveScalar, 0.1f);
    system->GetModules().trail.enabled = true;
    AddBurst(0.0f, 1.0f);
    system->Play();
    for (int i = 0; i < 5; ++i)
        Frame(0.1f);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    ASSERT_GT(system->GetParticles().position[2][0], 4.0f);
    // The trail still reaches back to where the particle was born.
    EXPECT_LT(system->GetState().boundsMin.z, 1.0f);
    EXPECT_GT(system->GetState().boundsMax.z, 4.0f);
}

TEST_F(ParticleFrameTest, ThreeDimensionalStartValuesReachTheParticles)
{
    InitialModule& initial = system->GetModules().initial;
    initial.rotation3D = true;
    initial.startRotationX.Reset(kMinMaxCurveScalar, 0.5f);
    initial.size3D = true;
    initial.startSize.Reset(kMinMaxCurveScalar, 1.0f);
    initial.startSizeY.Reset(kMinMaxCurveScalar, 3.0f);
    system->EmitParticlesExternal(1);
    const ParticleSystemParticles& particles = system->GetParticles();
    ASSERT_TRUE(particles.uses3DRotation);
    ASSERT_TRUE(particles.uses3DSize);
    EXPECT_FLOAT_EQ(std::fabs(particles.rotation[0][0]), 0.5f);
    EXPECT_EQ(particles.size[1][0], 3.0f);

    // Back to flat values: the 3D groups are hidden again.
    initial.rotation3D = false;
    initial.size3D = false;
    system->EmitParticlesExternal(1);
    EXPECT_FALSE(particles.uses3DRotation);
    EXPECT_FALSE(particles.uses3DSize);
}

TEST_F(ParticleFrameTest, ALoadedSystemDrawsItsPerFrameForcesFromItsOwnSeed)
{
    // Before any restart, a loaded system's frame-by-frame force draws already follow its seed.
    system->GetReadOnlyState().randomSeed = 9;
    system->AwakeAfterLoad(kAwakeAfterLoad);
    ForceModule reference(kMemTempAlloc);
    reference.SeedRandom(9);
    std::vector<float> drawn[2];
    ForceModule* modules[2] = {&system->GetModules().force, &reference};
    for (int m = 0; m < 2; ++m)
    {
        ForceModule& force = *modules[m];
        force.enabled = true;
        force.randomizePerFrame = true;
        force.x.Reset(kMinMaxCurveTwoScalars, 1.0f);
        force.x.SetMinScalar(0.0f);
        ParticleSystemParticles particles(kMemTempAlloc);
        particles.Resize(4);
        for (size_t i = 0; i < 4; ++i)
        {
            for (int c = 0; c < 3; ++c)
                particles.velocity[c][i] = 0.0f;
            particles.agePercent[i] = 0.0f;
            particles.randomSeed[i] = uint32_t(i);
        }
        force.Update(system->GetReadOnlyState(), system->GetState(), particles, 0, 4, 1.0f);
        drawn[m].assign(particles.velocity[0].begin(), particles.velocity[0].begin() + 4);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    // The shape's generator too.
    SimdRandom shapeReference;
    shapeReference.Seed(9);
    uint32_t ours[4], theirs[4];
    system->GetModules().shape.random.Next(ours);
    shapeReference.Next(theirs);
    EXPECT_TRUE(std::equal(ours, ours + 4, theirs));
}

TEST_F(ParticleFrameTest, NewParticlesDrawPerFrameForcesFromTheirLaneOfOneGroupStep)
{
    // Four particles born together form one group: the per-frame generator steps once for them,
    // and the k-th takes lane k's draw over its own share of the step.
    ForceModule& force = system->GetModules().force;
    force.enabled = true;
    force.randomizePerFrame = true;
    force.x.Reset(kMinMaxCurveTwoScalars, 1.0f);
    force.x.SetMinScalar(0.0f);
    system->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 0.0f);
    system->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 40.0f);
    system->Play();
    Frame(0.1f);
    const ParticleSystemParticles& particles = system->GetParticles();
    ASSERT_EQ(particles.GetParticleCount(), 4u);
    const uint32_t seed = system->GetReadOnlyState().randomSeed;
    for (size_t k = 0; k < 4; ++k)
    {
        RandomState lane;
        SeedParticleRandom(lane, seed + 367u * uint32_t(k));
        const float age = particles.agePercent[k] * 0.01f / particles.invStartLifetime[k];
        ASSERT_GT(age, 0.0f) << k;
        EXPECT_NEAR(particles.velocity[0][k] / age, RandomFloat01(lane), 1e-4f) << k;
    }
}

TEST_F(ParticleFrameTest, BirthSubEmittersSpreadTheirParticlesAlongTheParentsPath)
{
    // A parent flying at 10 units a second leaves a child particle every 1/100 s of its life: in a
    // frame of 0.1 s they lie along the metre it flew, not all at the spot where the frame ends.
    ParticleSystem* child = MakeSystem();
    child->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    child->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 100.0f);
    child->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 0.0f);
    SubModule& sub = system->GetModules().sub;
    sub.enabled = true;
    sub.subEmitters.push_back(SubEmitterData{child->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    system->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    system->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 10.0f);
    system->EmitParticlesExternal(1);
    Frame(0.1f);
    const ParticleSystemParticles& spawned = child->GetParticles();
    ASSERT_GE(spawned.GetParticleCount(), 8u);
    float lo = spawned.position[2][0], hi = lo;
    for (size_t i = 0; i < spawned.GetParticleCount(); ++i)
    {
        lo = std::min(lo, spawned.position[2][i]);
        hi = std::max(hi, spawned.position[2][i]);
    }
    EXPECT_GT(hi - lo, 0.5f);
    EXPECT_LE(hi, system->GetParticles().position[2][0] + 1e-4f);
}

namespace
{
TEST_F(ParticleFrameTest, TheSpeedLimitHoldsWhatTheNoiseAdds)
{
    // The noise runs before the limit in every step, so a hard limit of 0 leaves nothing moving.
    ParticleSystemModules& modules = system->GetModules();
    modules.noise.enabled = true;
    modules.noise.strength.Reset(kMinMaxCurveScalar, 5.0f);
    modules.clampVelocity.enabled = true;
    modules.clampVelocity.dampen = 1.0f;
    modules.clampVelocity.magnitude.Reset(kMinMaxCurveScalar, 0.0f);
    AddBurst(0.0f, 4.0f);
    system->Play();
    Frame(0.1f);
    Frame(0.1f);
    ASSERT_EQ(system->GetParticleCount(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Magnitude(system->GetParticles().GetTotalVelocity(i)), 0.0f, 1e-5f) << i;
}
} // namespace

namespace
{
TEST_F(ParticleFrameTest, ASwitchedOffModuleLeavesNoSpeedOrSizeBehind)
{
    ParticleSystemModules& modules = system->GetModules();
    modules.initial.gravityModifier.Reset(kMinMaxCurveScalar, 0.0f);
    modules.initial.startSpeed.Reset(kMinMaxCurveScalar, 1.0f);
    modules.initial.startLifetime.Reset(kMinMaxCurveScalar, 10.0f);
    modules.velocity.enabled = true;
    modules.velocity.speedModifier.Reset(kMinMaxCurveScalar, 3.0f);
    modules.size.enabled = true;
    modules.size.curve.Reset(kMinMaxCurveScalar, 0.25f);
    AddBurst(0.0f, 1.0f);
    system->Play();
    Frame(0.1f);
    const ParticleSystemParticles& particles = system->GetParticles();
    ASSERT_EQ(system->GetParticleCount(), 1u);
    ASSERT_TRUE(particles.usesSpeedModifier);
    ASSERT_TRUE(particles.usesCurrentSize);
    modules.velocity.enabled = false;
    modules.size.enabled = false;
    const float z = particles.position[2][0];
    Frame(0.1f);
    EXPECT_NEAR(particles.position[2][0] - z, 0.1f, 1e-4f) << "its own speed again";
    EXPECT_FLOAT_EQ(particles.GetRadiusSize(0), particles.size[0][0]) << "its start size again";
}
} // namespace

namespace
{
TEST_F(ParticleFrameTest, TheLastGroupOfFourIsPaddedWithTheLastParticleAfterEachFrame)
{
    ParticleSystemModules& modules = system->GetModules();
    modules.initial.startLifetime.Reset(kMinMaxCurveTwoScalars, 3.0f);
    modules.initial.startLifetime.SetMinScalar(0.5f);
    modules.initial.startSpeed.Reset(kMinMaxCurveTwoScalars, 4.0f);
    modules.initial.startSpeed.SetMinScalar(1.0f);
    modules.rotation.enabled = true;
    AddBurst(0.0f, 7.0f);
    system->Play();
    const ParticleSystemParticles& particles = system->GetParticles();
    // Deaths shrink the count frame by frame; the slots behind it follow the last particle.
    for (int frame = 0; frame < 6; ++frame)
    {
        Frame(0.25f);
        const size_t n = particles.GetParticleCount();
        if (n == 0)
            break;
        ASSERT_EQ(particles.GetCapacity() % 4, 0u);
        for (size_t i = n; i < (n + 3) / 4 * 4; ++i)
        {
            SCOPED_TRACE(testing::Message() << "frame " << frame << " slot " << i);
            EXPECT_EQ(particles.position[2].data()[i], particles.position[2][n - 1]);
            EXPECT_EQ(particles.agePercent.data()[i], particles.agePercent[n - 1]);
            EXPECT_EQ(particles.angularVelocity[2].data()[i], particles.angularVelocity[2][n - 1]);
        }
    }
}

// A threaded device schedules the geometry jobs, which read the particles, on its render thread,
// behind the main thread: the next frame's updates wait until it has, and for the jobs.
TEST(ParticleGeometryJobs, TheWaitHoldsUntilTheDeviceHasScheduledEveryBatchAndItsJobsRan)
{
    static std::atomic<bool> s_Read{false};
    s_Read = false;
    std::atomic<bool> waited{false};
    bool readWhenWaited = false;
    ParticleSystemAddGeometryJobs();
    std::thread mainThread([&] {
        ParticleSystem::WaitForGeometryJobs();
        readWhenWaited = s_Read;
        waited = true;
    });
    EXPECT_FALSE(waited.load()) << "the wait ended before the device scheduled the batch";
    JobFence fence;
    ScheduleJob(fence, [](void*) { s_Read = true; }, nullptr);
    ParticleSystemGeometryJobsScheduled(fence);
    mainThread.join();
    EXPECT_TRUE(readWhenWaited) << "the wait ended before the batch's job";
}
} // namespace
