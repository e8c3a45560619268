#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/particles/tests/ParticleTestSupport.h"

namespace
{
// A system's stored node as the type-tree tests build it: the main settings, then the modules.
struct StoredSystem
{
    ParticleSystemReadOnlyState state{kMemTempAlloc};
    ParticleSystemModules modules{kMemTempAlloc};
    static const char* GetTypeString() { return "ParticleSystem"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(ParticleSystem::kVersion);
        state.Transfer(transfer);
        modules.Transfer(transfer);
    }
};

// Older system layouts with only the fields a test needs.
struct StoredSystemV3
{
    int32_t randomSeed = 0;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(randomSeed, "randomSeed");
    }
};

struct StoredSystemV1
{
    float startDelay = -2.0f;
    bool moveWithTransform = true;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    }
};

// The simulation speed under its old name.
struct StoredSystemOldSpeed
{
    float speed = 2.5f;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(ParticleSystem::kVersion);
        transfer.Transfer(speed, "speed");
    }
};

// Version 6 without a trail module node.
struct StoredSystemWithoutTrail
{
    ParticleSystemModules modules{kMemTempAlloc};
    static const char* GetTypeString() { return "ParticleSystem"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(ParticleSystem::kVersion);
        transfer.Transfer(modules.initial, "InitialModule");
        transfer.Transfer(modules.size, "SizeModule");
        transfer.Transfer(modules.customData, "CustomDataModule");
    }
};

// The emission module's current layout with any stored burst count and any number of bursts.
struct StoredEmission
{
    bool enabled = true;
    MinMaxCurve rateOverTime{kMemTempAlloc};
    MinMaxCurve rateOverDistance{kMemTempAlloc};
    int32_t burstCount = 0;
    std::vector<float> burstTimes;
    float repeatInterval = 0.01f;
    static const char* GetTypeString() { return "EmissionModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(rateOverTime, "rateOverTime");
        transfer.Transfer(rateOverDistance, "rateOverDistance");
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
        int32_t count = int32_t(burstTimes.size());
        transfer.BeginArray("m_Bursts", "vector", count);
        ParticleSystemEmissionBurst burst(kMemTempAlloc);
        burst.ResetToDefaults();
        burst.repeatInterval = repeatInterval;
        if constexpr (T::kIsBuildingTypeTree)
            transfer.Transfer(burst, "data");
        else
            for (float time : burstTimes)
            {
                burst.time = time;
                burst.repeatInterval = repeatInterval;
                transfer.Transfer(burst, "data");
            }
        transfer.EndArray();
        transfer.Align();
    }
};

struct StoredEmissionV2
{
    int32_t type = 1;
    MinMaxCurve rate{kMemTempAlloc};
    int32_t counts[4] = {};
    int32_t maxCounts[4] = {};
    int32_t version = 2;
    static const char* GetTypeString() { return "EmissionModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        static const char* const kCounts[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kMaxCounts[4] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
        transfer.SetVersion(version);
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(rate, "rate");
        for (int i = 0; i < 4; ++i)
        {
            transfer.Transfer(counts[i], kCounts[i]);
            transfer.Transfer(maxCounts[i], kMaxCounts[i]);
        }
    }
};

struct StoredBurstV1
{
    uint32_t minCount = 2;
    uint32_t maxCount = 2;
    static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(minCount, "minCount");
        transfer.Transfer(maxCount, "maxCount");
    }
};

std::vector<std::string> ChildNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsEnd(); child = child.NextSibling())
        names.push_back(child.Name());
    return names;
}
} // namespace

TEST(ParticleSettingsTest, StoredValuesComeBackInsideTheirRanges)
{
    StoredSystem written;
    written.state.lengthInSec = 0.0f;
    written.state.simulationSpeed = -1.0f;
    written.state.stopAction = 9;
    written.state.ringBufferLoopRange = Vector2f(-1.0f, 2.0f);
    StoredSystem read;
    ASSERT_TRUE(ReadBinaryBytes(read, WriteBinaryBytes(written)));
    EXPECT_FLOAT_EQ(read.state.lengthInSec, 0.05f);
    EXPECT_EQ(read.state.simulationSpeed, 0.0f);
    EXPECT_EQ(read.state.stopAction, 3);
    EXPECT_EQ(read.state.ringBufferLoopRange, Vector2f(0.0f, 1.0f));

    written.state.lengthInSec = 1e9f;
    written.state.simulationSpeed = 500.0f;
    RoundTripThroughTree(written, read);
    EXPECT_EQ(read.state.lengthInSec, 100000.0f);
    EXPECT_EQ(read.state.simulationSpeed, 100.0f);
}

TEST(ParticleSettingsTest, Version3SeedDecidesTheAutomaticSeed)
{
    StoredSystem zero, fixed;
    zero.state.autoRandomSeed = false;
    StoredSystemV3 storedZero;
    ReadThroughStoredTree(storedZero, zero);
    EXPECT_TRUE(zero.state.autoRandomSeed);

    StoredSystemV3 stored1234;
    stored1234.randomSeed = 1234;
    ReadThroughStoredTree(stored1234, fixed);
    EXPECT_FALSE(fixed.state.autoRandomSeed);
    EXPECT_EQ(fixed.state.randomSeed, 1234u);
}

TEST(ParticleSettingsTest, Version1ConvertsDelaySpaceAndScaling)
{
    StoredSystem read;
    StoredSystemV1 stored;
    stored.startDelay = 1.5f;
    ReadThroughStoredTree(stored, read);
    EXPECT_EQ(read.state.startDelay.GetMode(), kMinMaxCurveScalar);
    EXPECT_EQ(read.state.startDelay.GetScalar(), 1.5f);
    EXPECT_EQ(read.state.moveWithTransform, kSimulationSpaceLocal);
    EXPECT_EQ(read.state.scalingMode, kScalingShape);

    stored.startDelay = -2.0f;
    stored.moveWithTransform = false;
    ReadThroughStoredTree(stored, read);
    EXPECT_EQ(read.state.startDelay.GetScalar(), 0.0f);
    EXPECT_EQ(read.state.moveWithTransform, kSimulationSpaceWorld);
}

TEST(ParticleSettingsTest, AnAutomaticSeedIsWrittenAsZero)
{
    StoredSystem written;
    written.state.randomSeed = 777;
    written.state.autoRandomSeed = true;
    StoredSystem read;
    read.state.autoRandomSeed = false;
    ASSERT_TRUE(ReadBinaryBytes(read, WriteBinaryBytes(written)));
    EXPECT_EQ(read.state.randomSeed, 0u);
    EXPECT_TRUE(read.state.autoRandomSeed);
}

TEST(ParticleModuleSetTest, AMissingModuleNodeKeepsTheConstructedModule)
{
    StoredSystemWithoutTrail stored;
    stored.modules.size.enabled = true;
    StoredSystem read;
    read.modules.trail.enabled = true;
    ReadThroughStoredTree(stored, read);
    EXPECT_TRUE(read.modules.trail.enabled);
    EXPECT_TRUE(read.modules.size.enabled);
}

TEST(ParticleModuleSetTest, TriggerSubAndLightsAreStoredBeforeTrail)
{
    StoredSystem system;
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, &system, sizeof(system));
        build.BeginTransfer("Base", "ParticleSystem", &system, 0);
        system.Transfer(build);
        build.EndTransfer();
    }
    const std::vector<std::string> names = ChildNames(tree);
    const std::vector<std::string> expectedTail = {"InitialModule",         "ShapeModule",         "EmissionModule",     "SizeModule",
                                                   "RotationModule",        "ColorModule",         "UVModule",           "VelocityModule",
                                                   "InheritVelocityModule", "ForceModule",         "ExternalForcesModule", "ClampVelocityModule",
                                                   "NoiseModule",           "SizeBySpeedModule",   "RotationBySpeedModule", "ColorBySpeedModule",
                                                   "CollisionModule",       "TriggerModule",       "SubModule",          "LightsModule",
                                                   "TrailModule",           "CustomDataModule"};
    ASSERT_GE(names.size(), expectedTail.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - long(expectedTail.size()), names.end()), expectedTail);

    // The binary form follows the same order: only the trail flag set, read back into the trail.
    system.modules.trail.enabled = true;
    system.modules.trigger.enabled = false;
    StoredSystem read;
    ASSERT_TRUE(ReadBinaryBytes(read, WriteBinaryBytes(system)));
    EXPECT_TRUE(read.modules.trail.enabled);
    EXPECT_FALSE(read.modules.trigger.enabled);
    EXPECT_FALSE(read.modules.lights.enabled);
}

TEST(EmissionModuleTest, ANewModuleEmitsTenPerSecondWithEightDefaultBursts)
{
    EmissionModule module(kMemTempAlloc);
    EXPECT_TRUE(module.enabled);
    const ParticleSystemEmissionData& data = module.GetData();
    EXPECT_EQ(data.rateOverTime.GetScalar(), 10.0f);
    EXPECT_EQ(data.rateOverDistance.GetScalar(), 0.0f);
    EXPECT_EQ(data.m_BurstCount, 0);
    for (const ParticleSystemEmissionBurst& burst : data.bursts)
    {
        EXPECT_EQ(burst.countCurve.GetScalar(), 30.0f);
        EXPECT_EQ(burst.cycleCount, 1);
        EXPECT_FLOAT_EQ(burst.repeatInterval, 0.01f);
        EXPECT_EQ(burst.probability, 1.0f);
        EXPECT_EQ(burst.time, 0.0f);
    }
}

TEST(EmissionModuleTest, StoredBurstCountsAreLimitedToTheEightSlots)
{
    struct Case
    {
        int32_t storedCount;
        int storedBursts;
        int32_t expected;
    };
    for (const Case& c : {Case{12, 12, 8}, Case{-3, 0, 0}, Case{3, 3, 3}})
    {
        StoredEmission stored;
        stored.burstCount = c.storedCount;
        for (int i = 0; i < c.storedBursts; ++i)
            stored.burstTimes.push_back(float(i) * 0.1f);
        EmissionModule binary(kMemTempAlloc), tree(kMemTempAlloc);
        ASSERT_TRUE(ReadBinaryBytes(binary, WriteBinaryBytes(stored)));
        ReadThroughStoredTree(stored, tree);
        for (EmissionModule* read : {&binary, &tree})
        {
            EXPECT_EQ(read->GetData().m_BurstCount, c.expected) << c.storedCount;
            if (c.expected > 0)
            {
                EXPECT_FLOAT_EQ(read->GetData().bursts[c.expected - 1].time, float(c.expected - 1) * 0.1f);
            }
            // Unused slots hold the constructed state.
            if (c.expected < 8)
            {
                EXPECT_EQ(read->GetData().bursts[7].countCurve.GetScalar(), 1.0f);
            }
        }
    }
}

TEST(EmissionModuleTest, ABurstArrayCountThatCannotFitFailsTheRead)
{
    StoredEmission stored;
    stored.burstCount = 2;
    stored.burstTimes = {0.0f, 1.0f};
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(stored);
    // The array count sits just before the first burst: right after m_BurstCount.
    const size_t countOffset = bytes.size() - 2 * 60 - 4;
    int32_t storedCount;
    memcpy(&storedCount, bytes.data() + countOffset, 4);
    ASSERT_EQ(storedCount, 2);
    for (int32_t bad : {1000000, -1})
    {
        memcpy(bytes.data() + countOffset, &bad, 4);
        EmissionModule read(kMemTempAlloc);
        LogCapture log;
        EXPECT_FALSE(ReadBinaryBytes(read, bytes));
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_LE(read.GetData().m_BurstCount, 8);
    }
}

TEST(EmissionModuleTest, BurstFieldsAreClampedByTransfersAndByTheConsistencyCheck)
{
    StoredEmission stored;
    stored.burstCount = 1;
    stored.burstTimes = {7.0f};
    stored.repeatInterval = 0.0f;
    stored.rateOverTime.Reset(kMinMaxCurveScalar, 2e7f);
    stored.rateOverDistance.Reset(kMinMaxCurveScalar, -4.0f);
    EmissionModule module(kMemTempAlloc);
    ASSERT_TRUE(ReadBinaryBytes(module, WriteBinaryBytes(stored)));
    EXPECT_FLOAT_EQ(module.GetData().bursts[0].repeatInterval, 0.0001f);
    EXPECT_EQ(module.GetData().rateOverTime.GetScalar(), 10000000.0f);
    EXPECT_EQ(module.GetData().rateOverDistance.GetScalar(), 0.0f);
    module.CheckConsistency(5.0f);
    EXPECT_FLOAT_EQ(module.GetData().bursts[0].repeatInterval, 0.01f);
    EXPECT_EQ(module.GetData().bursts[0].time, 5.0f);
}

TEST(EmissionModuleTest, OldLayoutsConvertTheirRateAndBurstCounts)
{
    StoredEmissionV2 distance;
    distance.rate.Reset(kMinMaxCurveScalar, 3.0f);
    EmissionModule module(kMemTempAlloc);
    ReadThroughStoredTree(distance, module);
    EXPECT_EQ(module.GetData().rateOverTime.GetScalar(), 0.0f);
    EXPECT_EQ(module.GetData().rateOverDistance.GetScalar(), 3.0f);
    EXPECT_EQ(module.GetData().m_BurstCount, 0);

    StoredEmissionV2 counts;
    counts.version = 3;
    counts.counts[1] = 5;
    counts.maxCounts[1] = 9;
    counts.counts[2] = counts.maxCounts[2] = 5;
    EmissionModule withBursts(kMemTempAlloc);
    ReadThroughStoredTree(counts, withBursts);
    const MinMaxCurve& range = withBursts.GetData().bursts[1].countCurve;
    EXPECT_EQ(range.GetMode(), kMinMaxCurveTwoScalars);
    EXPECT_EQ(range.GetMinScalar(), 5.0f);
    EXPECT_EQ(range.GetScalar(), 9.0f);
    EXPECT_EQ(withBursts.GetData().bursts[2].countCurve.GetMode(), kMinMaxCurveScalar);
    EXPECT_EQ(withBursts.GetData().bursts[2].countCurve.GetScalar(), 5.0f);

    StoredBurstV1 burst;
    ParticleSystemEmissionBurst read(kMemTempAlloc);
    ReadThroughStoredTree(burst, read);
    EXPECT_EQ(read.countCurve.GetMode(), kMinMaxCurveScalar);
    EXPECT_EQ(read.countCurve.GetScalar(), 2.0f);
}

class ParticleSystemObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        ParticleSystem::RegisterClass("ParticleSystem");
        InitializeTypeRegistry();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
    }
    void TearDown() override { CleanupObjectRegistry(); }
};

TEST_F(ParticleSystemObjectTest, ASystemRoundTripsThroughItsBinaryForm)
{
    ParticleSystem* written = NewObject<ParticleSystem>();
    written->ResetToDefaults();
    written->GetReadOnlyState().lengthInSec = 3.0f;
    written->GetModules().emission.GetData().m_BurstCount = 2;
    written->GetModules().trail.enabled = true;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetWriter().Init(&sink);
        written->BinaryWrite(transfer);
        transfer.GetWriter().Finish();
    }
    ParticleSystem* read = NewObject<ParticleSystem>();
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        read->BinaryRead(transfer);
        EXPECT_FALSE(transfer.GetReader().HasFailed());
        transfer.GetReader().End();
    }
    EXPECT_EQ(read->GetReadOnlyState().lengthInSec, 3.0f);
    EXPECT_EQ(read->GetModules().emission.GetData().m_BurstCount, 2);
    EXPECT_TRUE(read->GetModules().trail.enabled);

    // A geometry job's hold keeps the storage past the component.
    ParticleSystemParticles* held = read->AcquireParticles();
    ParticleSystemModules* modules = &read->GetModules();
    DestroyObject(read);
    EXPECT_EQ(held->refCount.load(), 1);
    ParticleSystem::ReleaseParticles(held, modules);
    DestroyObject(written);
}

TEST_F(ParticleSystemObjectTest, TheOldSpeedFieldReachesTheSimulationSpeed)
{
    StoredSystemOldSpeed stored;
    StoredSystem read;
    ReadThroughStoredTree(stored, read);
    EXPECT_EQ(read.state.simulationSpeed, 2.5f);
    stored.speed = 500.0f;
    ReadThroughStoredTree(stored, read);
    EXPECT_EQ(read.state.simulationSpeed, 100.0f);
}

TEST_F(ParticleSystemObjectTest, ConsistencyClearsPrewarmWithoutLoopingAndTheDelayWithIt)
{
    ParticleSystem* system = NewObject<ParticleSystem>();
    system->ResetToDefaults();
    ParticleSystemReadOnlyState& state = system->GetReadOnlyState();
    state.looping = false;
    state.prewarm = true;
    system->CheckConsistency();
    EXPECT_FALSE(state.prewarm);
    state.looping = true;
    state.prewarm = true;
    state.startDelay.Reset(kMinMaxCurveScalar, 2.0f);
    system->CheckConsistency();
    EXPECT_EQ(state.startDelay.GetScalar(), 0.0f);
    DestroyObject(system);
}

TEST(ParticlesModuleTest, TheModuleIsPublishedBetweenInitialiseAndCleanUp)
{
    ModuleRegistrationCallbacks registry;
    RegisterParticleSystemModule(registry);
    EXPECT_EQ(registry.modules.size(), 1u);
    InvokeCallbackArray(registry.initialize, &registry);
    IParticleSystem* module = GetParticleSystemInterface();
    ASSERT_NE(module, nullptr);
    ASSERT_NE(GetParticleForceFields(), nullptr);
    EXPECT_TRUE(GetParticleForceFields()->empty());
    // Nothing here animates particles: the property binding is never made.
    EXPECT_EQ(GetParticleSystemPropertyBinding(), nullptr);
    // A second initialise keeps the one module.
    InitializeParticleSystemModule();
    EXPECT_EQ(GetParticleSystemInterface(), module);
    InvokeCallbackArray(registry.cleanup, &registry);
    EXPECT_EQ(GetParticleSystemInterface(), nullptr);
    EXPECT_EQ(GetParticleForceFields(), nullptr);
    CleanupParticleSystemModule();
}
