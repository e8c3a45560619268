#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/modules/InitialModule.h"
#include "engine/particles/modules/ParticlePropertyBindings.h"
#include "engine/particles/modules/SizeModule.h"
#include "engine/particles/tests/ParticleFrameFixture.h"
#include "engine/particles/tests/ParticleTestSupport.h"
#include "engine/objects/IPhysics.h"

namespace
{
// The initial module's stored layout up to version 2: the modifier was a plain float.
struct StoredInitialV2
{
    bool enabled = true;
    bool writeModifier = true;
    float gravityModifier = 0.5f;
    float inheritVelocity = 0.3f;
    int32_t version = 2;
    static const char* GetTypeString() { return "InitialModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        if (writeModifier)
            transfer.Transfer(gravityModifier, "gravityModifier");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};

// One curve field stored under a given name.
struct StoredCurve
{
    MinMaxCurve curve{kMemTempAlloc};
    float value = 0.0f;
    static const char* GetTypeString() { return "Holder"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(value, "value");
    }
};

// A holder whose read applies the helpers' rules.
struct NonNegativeHolder
{
    MinMaxCurve curve{kMemTempAlloc};
    float value = 0.0f;
    static const char* GetTypeString() { return "Holder"; }
    template<class T>
    void Transfer(T& transfer)
    {
        TransferMinMaxCurveNonNegative(curve, transfer, "curve");
        TransferFloat01(value, transfer, "value");
    }
};

TEST(ParticleInitialModuleTest, WritesAreAlwaysEnabledAndRepairTheirValuesAfterwards)
{
    InitialModule module(kMemTempAlloc);
    module.enabled = false;
    module.randomizeRotationDirection = 1.5f;
    module.startLifetime.Reset(kMinMaxCurveScalar, 0.0f);
    module.maxNumParticles = -4;
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(module);
    EXPECT_TRUE(module.enabled);
    EXPECT_EQ(module.randomizeRotationDirection, 1.0f);
    EXPECT_FLOAT_EQ(module.startLifetime.GetScalar(), 0.0001f);
    EXPECT_EQ(module.maxNumParticles, 0);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 1u);

    InitialModule read(kMemTempAlloc);
    read.enabled = false;
    ASSERT_TRUE(ReadBinaryBytes(read, bytes));
    EXPECT_EQ(read.randomizeRotationDirection, 1.0f);
    EXPECT_FLOAT_EQ(read.startLifetime.GetScalar(), 0.0001f);
    EXPECT_EQ(read.maxNumParticles, 0);
}

TEST(ParticleInitialModuleTest, OldDataReadsTheModifierAsAConstantAndKeepsInheritVelocity)
{
    struct Case
    {
        int32_t version;
        bool stored;
        float modifier;
        float inheritVelocity;
    };
    for (const Case& c : {Case{2, true, 0.5f, 0.0f}, Case{2, false, 0.0f, 0.0f}, Case{1, true, 0.5f, 0.3f}})
    {
        StoredInitialV2 stored;
        stored.version = c.version;
        stored.writeModifier = c.stored;
        InitialModule module(kMemTempAlloc);
        module.gravityModifier.Reset(kMinMaxCurveCurve, 7.0f);
        ReadThroughStoredTree(stored, module);
        EXPECT_EQ(module.gravityModifier.GetMode(), kMinMaxCurveScalar) << c.version;
        EXPECT_FLOAT_EQ(module.gravityModifier.GetScalar(), c.modifier) << c.version << c.stored;
        EXPECT_FLOAT_EQ(module.inheritVelocity, c.inheritVelocity) << c.version;
    }
}

TEST(ParticleInitialModuleTest, FieldHelpersClampStoredValues)
{
    StoredCurve stored;
    stored.curve.Reset(kMinMaxCurveTwoScalars, -2.0f);
    stored.curve.SetMinScalar(200000.0f);
    stored.value = 7.5f;
    NonNegativeHolder holder;
    ReadThroughStoredTree(stored, holder);
    EXPECT_EQ(holder.curve.GetScalar(), 0.0f);
    EXPECT_EQ(holder.curve.GetMinScalar(), 100000.0f);
    EXPECT_EQ(holder.value, 1.0f);
    stored.value = -0.25f;
    ReadThroughStoredTree(stored, holder);
    EXPECT_EQ(holder.value, 0.0f);
}

class ParticleStartKernelTest : public testing::Test
{
protected:
    InitialModule module{kMemTempAlloc};
    ParticleSystemParticles particles{kMemTempAlloc};

    void SetUp() override
    {
        particles.Reserve(8);
        particles.Resize(4);
    }
    // Starts particle i alone, born at normalized time t.
    void StartAt(size_t i, float t)
    {
        ParticleEmissionSpan span;
        span.start = span.end = t;
        module.Start(particles, i, 1, span);
    }
};

TEST_F(ParticleStartKernelTest, OverridesTintScaleAndTimeTheStartValues)
{
    module.startColor.SetMaxColor(ColorRGBAf(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    module.overrides.colorTint = ColorRGBA32(128, 128, 128, 255);
    module.startLifetime.Reset(kMinMaxCurveScalar, 0.5f);
    module.overrides.lifetimeMultiplier = 0.00001f;
    StartAt(0, 0.0f);
    EXPECT_EQ(particles.color[0], ColorRGBA32(128, 64, 0, 255));
    EXPECT_NEAR(particles.invStartLifetime[0], 100000.0f, 1.0f);

    // The curve time override reads every start curve at 0.25.
    module.startSize.Reset(kMinMaxCurveCurve, 4.0f);
    module.overrides.curveTime = 0.25f;
    StartAt(1, 0.9f);
    EXPECT_FLOAT_EQ(particles.size[0][1], 1.0f);
    module.overrides.curveTime = std::numeric_limits<float>::infinity();
    StartAt(1, 0.5f);
    EXPECT_FLOAT_EQ(particles.size[0][1], 2.0f);
}

// Which generator step each start value takes, per group of four particles: lane j of a module
// seeded with s is the generator seeded with s + 367·j, and particle k takes lane k mod 4.
TEST_F(ParticleStartKernelTest, StartValuesDrawInTheirFixedOrderFromTheModulesLanes)
{
    struct Case
    {
        bool threeD;
        // Steps of seed, lifetime, size x, size y, rotation z, rotation x, colour; -1: not drawn.
        int steps[7];
        int perGroup;
    };
    const Case cases[] = {
        {false, {0, 1, 2, -1, 3, -1, 4}, 5},
        {true, {0, 1, 2, 3, 5, 6, 8}, 9},
    };
    for (const Case& c : cases)
    {
        InitialModule m(kMemTempAlloc);
        ParticleSystemParticles p(kMemTempAlloc);
        p.Reserve(8);
        p.Resize(6);
        if (c.threeD)
        {
            p.Add3DSize();
            p.Add3DRotation();
        }
        m.size3D = m.rotation3D = c.threeD;
        // Each value is its random number: the lower constant 0, the upper 1.
        for (MinMaxCurve* curve : {&m.startLifetime, &m.startSize, &m.startSizeY, &m.startSizeZ, &m.startRotation, &m.startRotationX, &m.startRotationY})
        {
            curve->Reset(kMinMaxCurveTwoScalars, 1.0f);
            curve->SetMinScalar(0.0f);
        }
        m.SeedRandom(7);
        m.Start(p, 0, 6, ParticleEmissionSpan());
        for (size_t k = 0; k < 6; ++k)
        {
            RandomState lane;
            SeedParticleRandom(lane, 7u + 367u * uint32_t(k % 4));
            std::vector<uint32_t> words;
            for (int n = 0; n < c.perGroup * int(k / 4 + 1); ++n)
                words.push_back(lane.Next());
            const size_t base = size_t(c.perGroup) * (k / 4);
            auto unit = [&](int step) { return float(words[base + size_t(step)] & 0x7FFFFFu) * 1.1920930e-7f; };
            EXPECT_EQ(p.randomSeed[k], words[base]) << c.threeD << k;
            EXPECT_FLOAT_EQ(1.0f / p.invStartLifetime[k], std::max(unit(c.steps[1]), 0.00001f)) << c.threeD << k;
            EXPECT_FLOAT_EQ(p.size[0][k], unit(c.steps[2])) << c.threeD << k;
            EXPECT_FLOAT_EQ(p.rotation[2][k], unit(c.steps[4])) << c.threeD << k;
            if (c.threeD)
            {
                EXPECT_FLOAT_EQ(p.size[1][k], unit(c.steps[3])) << k;
                EXPECT_FLOAT_EQ(p.rotation[0][k], unit(c.steps[5])) << k;
            }
        }
        // A second emission starts a new group: the two lanes the first left over are spent.
        m.Start(p, 0, 1, ParticleEmissionSpan());
        RandomState lane0;
        SeedParticleRandom(lane0, 7u);
        uint32_t seed = 0;
        for (int n = 0; n <= 2 * c.perGroup; ++n)
            seed = lane0.Next();
        EXPECT_EQ(p.randomSeed[0], seed) << c.threeD;
    }
}

TEST_F(ParticleStartKernelTest, ABatchDrawsLifetimesFirstAndSkipsGroupsThatWouldBeDead)
{
    particles.Resize(8);
    module.startLifetime.Reset(kMinMaxCurveScalar, 1.0f);
    module.SeedRandom(3);
    // Particle k is 0.5 + k/8 s old: the first four live, the second four are past their second.
    ParticleEmissionSpan span;
    span.interval = 0.125f;
    uint32_t indices[8] = {};
    ASSERT_EQ(module.StartBatch(particles, 0, 8, span, 0.5f, 1.0f, indices), 4u);
    EXPECT_EQ(indices[3], 3u);
    EXPECT_FLOAT_EQ(particles.agePercent[3], 87.5f);
    RandomState lane;
    SeedParticleRandom(lane, 3u);
    std::vector<uint32_t> words;
    for (int n = 0; n < 8; ++n)
        words.push_back(lane.Next());
    EXPECT_EQ(particles.randomSeed[0], words[1]);
    // The dead group spent its lifetime draw only: the next batch's lifetime is step 6, its seed 7.
    ASSERT_EQ(module.StartBatch(particles, 4, 1, span, 0.0f, 1.0f, indices), 1u);
    EXPECT_EQ(particles.randomSeed[4], words[7]);
}

TEST_F(ParticleStartKernelTest, ABatchTakesItsStartCurvesAtTheBatchTime)
{
    particles.Resize(4);
    module.startLifetime.Reset(kMinMaxCurveScalar, 10.0f);
    module.startSize.Reset(kMinMaxCurveCurve, 2.0f); // 2t over the loop
    ParticleEmissionSpan span;
    span.start = 0.0f;
    span.end = 0.5f;
    span.interval = 0.25f;
    uint32_t indices[4] = {};
    ASSERT_EQ(module.StartBatch(particles, 0, 4, span, 0.0f, 1.0f, indices), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(particles.size[0][i], 1.0f, 1e-5f) << i;
}

TEST_F(ParticleStartKernelTest, ThreeDimensionalSizesWithoutSize3DScaleOneDrawnSize)
{
    particles.Add3DSize();
    module.startSize.Reset(kMinMaxCurveTwoScalars, 1.0f);
    module.startSize.SetMinScalar(3.0f);
    module.overrides.sizeMultiplier[0] = 1.0f;
    module.overrides.sizeMultiplier[1] = 2.0f;
    module.overrides.sizeMultiplier[2] = 3.0f;
    StartAt(2, 0.0f);
    const float s = particles.size[0][2];
    EXPECT_GE(s, 1.0f);
    EXPECT_LE(s, 3.0f);
    EXPECT_FLOAT_EQ(particles.size[1][2], 2.0f * s);
    EXPECT_FLOAT_EQ(particles.size[2][2], 3.0f * s);
}

TEST_F(ParticleStartKernelTest, RotationDirectionAndGravityKernel)
{
    module.startRotation.Reset(kMinMaxCurveScalar, 0.5f);
    module.overrides.rotationOffset[2] = 0.25f;
    module.randomizeRotationDirection = 1.0f;
    StartAt(0, 0.0f);
    EXPECT_FLOAT_EQ(particles.rotation[2][0], -0.75f);

    // A zero modifier adds no gravity but still clears the animated velocity.
    particles.animatedVelocity[0][0] = 3.0f;
    particles.velocity[1][0] = 0.0f;
    module.Update(particles, 0, 1, 0.5f, 0.0f, Vector3f(0.0f, -10.0f, 0.0f), false);
    EXPECT_EQ(particles.animatedVelocity[0][0], 0.0f);
    EXPECT_FLOAT_EQ(particles.velocity[1][0], 0.0f);
    module.gravityModifier.Reset(kMinMaxCurveScalar, 2.0f);
    module.Update(particles, 0, 1, 0.5f, 0.0f, Vector3f(0.0f, -10.0f, 0.0f), false);
    EXPECT_FLOAT_EQ(particles.velocity[1][0], -10.0f);
}

TEST(ParticleSizeModuleTest, CurrentSizesFollowTheCurveAndNeverGoNegative)
{
    SizeModule module(kMemTempAlloc);
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Reserve(4);
    particles.Resize(2);
    particles.AddCurrentSize();
    particles.size[0][0] = particles.size[0][1] = 2.0f;
    particles.agePercent[0] = 25.0f;
    particles.agePercent[1] = 100.0f;
    module.Update(particles, 0, 2);
    EXPECT_FLOAT_EQ(particles.currentSize[0][0], 0.5f);
    EXPECT_FLOAT_EQ(particles.currentSize[0][1], 2.0f);

    module.curve.Reset(kMinMaxCurveScalar, -1.0f);
    module.Update(particles, 0, 2);
    EXPECT_EQ(particles.currentSize[0][0], 0.0f);

    // Separate axes without 3D sizes write x only (the storage has no y or z), with the x curve.
    module.separateAxes = true;
    module.curve.Reset(kMinMaxCurveScalar, 3.0f);
    module.y.Reset(kMinMaxCurveScalar, 5.0f);
    module.Update(particles, 0, 2);
    EXPECT_FLOAT_EQ(particles.currentSize[0][0], 6.0f);
    EXPECT_TRUE(particles.currentSize[1].empty());

    ManagedParticleRecord record{};
    record.startLifetime = 0.0f;
    float values[3] = {1.0f, 1.0f, 1.0f};
    module.EvaluateForParticle(record, true, values);
    EXPECT_FLOAT_EQ(values[0], 3.0f);
    EXPECT_FLOAT_EQ(values[1], 5.0f);
}

// 3D physics reporting a gravity of its own; nothing else is asked of it.
class GravityOnlyPhysics : public IPhysics
{
public:
    void OverlapBoxIntoCollector(int32_t, const Vector3f&, const Vector3f&, const Quaternionf&, int32_t, int32_t, IOverlapCollector&) override {}
    bool GetColliderShapeDescription(Collider&, ColliderShapeDescription&) override { return false; }
    void GetCollidersInChildren(GameObject&, bool, bool, std::vector<Collider*>&) override {}
    void SetRigidbodyState(Rigidbody&, const RigidbodyState&) override {}
    void GetRigidbodyState(Rigidbody&, RigidbodyState&) override {}
    Vector3f GetRigidbodyVelocity(Reder::Component&) override { return Vector3f(0, 0, 0); }
    Vector3f GetGravity() override { return Vector3f(1.0f, -2.0f, 0.0f); }
    bool IsRigidbodyKinematic(Reder::Component&) override { return false; }
    System::Object* CreateManagedCollision(const CollisionRecord&) override { return nullptr; }
    void AutoSyncTransforms() override {}
    bool GetAutoSyncTransforms() override { return false; }
    void SetAutoSyncTransforms(bool) override {}
    int32_t CreatePhysicsScene() override { return 0; }
    void ReleasePhysicsScene(int32_t) override {}
    bool IsDefaultPhysicsScene(int32_t) override { return true; }
    int32_t GetDefaultPhysicsScene() override { return 0; }
    int32_t GetPhysicsSceneHandle(GameObject&) override { return 0; }
};

class ParticleGravityTest : public ParticleFrameTest
{
protected:
    void TearDown() override
    {
        SetPhysicsModuleInterface(nullptr);
        ParticleFrameTest::TearDown();
    }
};

TEST_F(ParticleGravityTest, SystemsFallWithThePhysicsModulesGravity)
{
    GravityOnlyPhysics physics;
    SetPhysicsModuleInterface(&physics);
    ResetParticleGravityWarning();
    LogCapture log;
    system->GetModules().initial.gravityModifier.Reset(kMinMaxCurveScalar, 2.0f);
    system->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 0.0f);
    system->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    system->Play();
    system->EmitParticlesExternal(1);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(system->GetParticles().velocity[0][0], 1.0f * 2.0f * 0.5f);
    EXPECT_FLOAT_EQ(system->GetParticles().velocity[1][0], -2.0f * 2.0f * 0.5f);
    EXPECT_TRUE(log.Messages().empty()) << "no stripped-physics warning";
}

TEST_F(ParticleGravityTest, WithoutPhysicsSystemsFallWithStandardGravityAndWarnOnce)
{
    ResetParticleGravityWarning();
    LogCapture log;
    ParticleSystem* second = MakeSystem();
    for (ParticleSystem* s : {system, second})
    {
        s->GetModules().initial.gravityModifier.Reset(kMinMaxCurveScalar, 1.0f);
        s->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 0.0f);
        s->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
        s->Play();
        s->EmitParticlesExternal(1);
    }
    // A pool of real workers runs the two jobs.
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(2);
    Frame(0.5f);
    ShutdownJobQueues();
    InitializeSynchronousJobQueues();
    const std::string warning = "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value  of "
                                "9.81m/sec/sec for gravity. Disable stripping in Player Settings to fix this.";
    const std::vector<std::string> messages = log.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), warning), 1);
    for (ParticleSystem* s : {system, second})
    {
        EXPECT_FLOAT_EQ(s->GetParticles().velocity[1][0], -9.81f * 0.5f);
        EXPECT_EQ(s->GetParticles().velocity[0][0], 0.0f);
    }
}
} // namespace

namespace
{
// A sub-emitter entry as stored by any version, type and probability unchecked.
struct StoredSubEmitterEntry
{
    int32_t type = 0;
    int32_t properties = 0;
    float probability = 1.0f;
    int32_t version = 3;
    static const char* GetTypeString() { return "SubEmitterData"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        PPtr<ParticleSystem> emitter;
        transfer.Transfer(emitter, "emitter");
        transfer.Transfer(type, "type");
        transfer.Transfer(properties, "properties");
        transfer.Transfer(probability, "emitProbability");
    }
};

// The version-1 module: six fixed references.
struct StoredSubModuleV1
{
    bool enabled = true;
    InstanceID birth = 0;
    InstanceID collision1 = 0;
    static const char* GetTypeString() { return "SubModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        PPtr<ParticleSystem> references[6] = {PPtr<ParticleSystem>::FromInstanceID(birth), {}, {}, PPtr<ParticleSystem>::FromInstanceID(collision1), {},
                                              {}};
        const char* names[6] = {"subEmitterBirth", "subEmitterBirth1", "subEmitterCollision", "subEmitterCollision1", "subEmitterDeath", "subEmitterDeath1"};
        for (int i = 0; i < 6; ++i)
            transfer.Transfer(references[i], names[i]);
    }
};

TEST(ParticleSubModuleTest, StoredEntriesAreClampedAndOldPropertyBitsCleared)
{
    struct Case
    {
        int32_t version, type, properties;
        float probability;
        int32_t expectedType, expectedProperties;
        float expectedProbability;
    };
    const Case cases[] = {
        {3, 7, 0x1F, 1.5f, 4, 0x1F, 1.0f},
        {3, -1, 0, -2.0f, 0, 0, 0.0f},
        {1, 2, 0x1F, 0.5f, 2, 0x07, 0.5f},
        {2, 2, 0x1F, 0.5f, 2, 0x0F, 0.5f},
    };
    for (const Case& c : cases)
    {
        StoredSubEmitterEntry stored;
        stored.version = c.version;
        stored.type = c.type;
        stored.properties = c.properties;
        stored.probability = c.probability;
        SubEmitterData entry;
        ReadThroughStoredTree(stored, entry);
        EXPECT_EQ(entry.type, c.expectedType) << c.type;
        EXPECT_EQ(entry.properties, c.expectedProperties) << c.version;
        EXPECT_EQ(entry.emitProbability, c.expectedProbability) << c.probability;
    }
}

TEST(ParticleSubModuleTest, TooManyStoredEntriesFailTheRead)
{
    SubModule module(kMemTempAlloc);
    module.subEmitters.resize_initialized(2);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(module);
    // The count sits after the enabled flag and its alignment.
    bytes[4] = 0xFF;
    bytes[5] = 0xFF;
    bytes[6] = 0xFF;
    bytes[7] = 0x0F;
    SubModule read(kMemTempAlloc);
    LogCapture log;
    EXPECT_FALSE(ReadBinaryBytes(read, bytes));
    EXPECT_TRUE(read.subEmitters.empty());
}

class ParticleSubEmitterListTest : public ParticleFrameTest
{
};

TEST_F(ParticleSubEmitterListTest, VersionOneReferencesBecomeEntries)
{
    ParticleSystem* a = MakeSystem();
    ParticleSystem* b = MakeSystem();
    StoredSubModuleV1 stored;
    stored.birth = a->GetInstanceID();
    stored.collision1 = b->GetInstanceID();
    SubModule module(kMemTempAlloc);
    ReadThroughStoredTree(stored, module);
    ASSERT_EQ(module.subEmitters.size(), 2u);
    EXPECT_EQ(module.subEmitters[0].emitter, a->GetInstanceID());
    EXPECT_EQ(module.subEmitters[0].type, kSubEmitterBirth);
    EXPECT_EQ(module.subEmitters[1].emitter, b->GetInstanceID());
    EXPECT_EQ(module.subEmitters[1].type, kSubEmitterCollision);

    StoredSubModuleV1 empty;
    ReadThroughStoredTree(empty, module);
    ASSERT_EQ(module.subEmitters.size(), 1u);
    EXPECT_EQ(module.subEmitters[0].emitter, 0);
    EXPECT_EQ(module.GetSubEmittersCount(), 0u);
    module.subEmitters.resize_initialized(2);
    EXPECT_EQ(module.GetSubEmittersCount(), 2u);
}

TEST_F(ParticleSubEmitterListTest, UsableSubEmittersAreSortedCountedAndUnique)
{
    ParticleSystem* a = MakeSystem();
    ParticleSystem* b = MakeSystem();
    ParticleSystem* inactive = MakeSystem();
    inactive->GetGameObjectPtr()->SetSelfActive(false);
    SubModule& sub = system->GetModules().sub;
    for (const SubEmitterData& entry : {SubEmitterData{b->GetInstanceID(), kSubEmitterDeath, 0, 1.0f}, SubEmitterData{a->GetInstanceID(), kSubEmitterBirth, 0, 1.0f},
                                         SubEmitterData{a->GetInstanceID(), kSubEmitterBirth, 0, 1.0f},
                                         SubEmitterData{inactive->GetInstanceID(), kSubEmitterBirth, 0, 1.0f},
                                         SubEmitterData{system->GetInstanceID(), kSubEmitterDeath, 0, 1.0f}})
        sub.subEmitters.push_back(entry);
    sub.subEmitters.push_back(SubEmitterData{a->GetInstanceID(), kSubEmitterDeath, 0x04, 0.25f});
    ParticleSystem* systems[8];
    int32_t properties[8];
    float probabilities[8];
    int32_t counts[kSubEmitterTypeCount];
    EXPECT_EQ(sub.GetSubEmitters(system, systems, properties, probabilities, counts), 0);
    sub.enabled = true;
    ASSERT_EQ(sub.GetSubEmittersCount(), 6u);
    // Birth a once; then the two Death systems sorted by instance ID.
    ASSERT_EQ(sub.GetSubEmitters(system, systems, properties, probabilities, counts), 3);
    const bool aFirst = a->GetInstanceID() < b->GetInstanceID();
    EXPECT_EQ(systems[0], a);
    EXPECT_EQ(systems[1], aFirst ? a : b);
    EXPECT_EQ(systems[2], aFirst ? b : a);
    EXPECT_EQ(properties[aFirst ? 1 : 2], 0x04);
    EXPECT_EQ(probabilities[aFirst ? 1 : 2], 0.25f);
    EXPECT_EQ(std::vector<int32_t>(std::begin(counts), std::end(counts)), (std::vector<int32_t>{1, 0, 2, 0, 0}));
    EXPECT_EQ(sub.GetSubEmitters(system, systems, nullptr, nullptr, counts), 3);
}

TEST_F(ParticleSubEmitterListTest, BirthSubEmittersWaitForTheirStartDelay)
{
    ParticleSystem* child = MakeSystem();
    child->GetReadOnlyState().startDelay.Reset(kMinMaxCurveScalar, 1.0f);
    child->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 100.0f);
    child->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 10.0f);
    system->GetModules().sub.enabled = true;
    system->GetModules().sub.subEmitters.push_back(SubEmitterData{child->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 4.0f);
    system->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 0.0f);
    system->EmitParticlesExternal(1);
    float startedAt = -1.0f;
    for (int i = 0; i < 40 && startedAt < 0.0f; ++i)
    {
        Frame(0.05f);
        if (child->GetParticleCount() > 0)
            startedAt = system->GetParticles().agePercent[0];
    }
    // The child starts once the delay of 1 s has passed on the 4 s parent: at 25 percent.
    EXPECT_NEAR(startedAt, 25.0f + 1.25f, 1.3f);
}
} // namespace

namespace
{
// Stored custom data counts and inherit-velocity modes, any value.
struct StoredCustomData
{
    bool enabled = true;
    int32_t count0 = 0;
    int32_t mode1 = 5;
    static const char* GetTypeString() { return "CustomDataModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(count0, "vectorComponentCount0");
        transfer.Transfer(mode1, "mode1");
    }
};

struct StoredInheritVelocity
{
    bool enabled = true;
    int32_t mode = 7;
    static const char* GetTypeString() { return "InheritVelocityModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(mode, "m_Mode");
    }
};

TEST(ParticleCustomDataTest, StoredValuesAreClampedAndUnmanagedComponentsKept)
{
    for (const auto& [stored, expected] : {std::pair<int32_t, int32_t>{0, 1}, std::pair<int32_t, int32_t>{9, 4}})
    {
        StoredCustomData data;
        data.count0 = stored;
        CustomDataModule module(kMemTempAlloc);
        ReadThroughStoredTree(data, module);
        EXPECT_EQ(module.vectorComponentCount[0], expected);
        EXPECT_EQ(module.mode[1], kCustomDataColor);
    }

    CustomDataModule module(kMemTempAlloc);
    module.mode[0] = kCustomDataVector;
    module.vectorComponentCount[0] = 2;
    module.vector[0][0].Reset(kMinMaxCurveScalar, 3.0f);
    module.vector[0][1].Reset(kMinMaxCurveTwoScalars, 1.0f);
    module.vector[0][1].SetMinScalar(2.0f);
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Reserve(4);
    particles.Resize(1);
    particles.AddCustomData(0);
    particles.customData[0][2][0] = 7.0f;
    particles.customData[0][3][0] = 8.0f;
    module.Update(particles, 0, 1);
    EXPECT_EQ(particles.customData[0][0][0], 3.0f);
    EXPECT_GE(particles.customData[0][1][0], 1.0f);
    EXPECT_LE(particles.customData[0][1][0], 2.0f);
    EXPECT_EQ(particles.customData[0][2][0], 7.0f);
    EXPECT_EQ(particles.customData[0][3][0], 8.0f);
}

// A curve in each evaluation form the kernels compile a loop for.
std::vector<std::pair<const char*, MinMaxCurve>> CurvesOfEveryForm()
{
    std::vector<std::pair<const char*, MinMaxCurve>> curves;
    auto add = [&](const char* name, MinMaxCurveMode mode, float scalar) -> MinMaxCurve& {
        curves.emplace_back(name, MinMaxCurve(kMemTempAlloc));
        curves.back().second.Reset(mode, scalar);
        return curves.back().second;
    };
    add("constant", kMinMaxCurveScalar, 1.5f);
    add("two constants", kMinMaxCurveTwoScalars, 3.0f).SetMinScalar(-1.0f);
    add("curve", kMinMaxCurveCurve, 2.0f);
    MinMaxCurve& two = add("two curves", kMinMaxCurveTwoCurves, 2.0f);
    two.GetWritableMinCurve().AddKey(Keyframe(0.5f, -1.0f));
    two.UpdateOptimizedCurves();
    MinMaxCurve& general = add("general", kMinMaxCurveTwoCurves, 1.0f);
    for (float t : {0.1f, 0.3f, 0.6f, 0.8f})
        general.GetWritableMaxCurve().AddKey(Keyframe(t, t * t));
    general.UpdateOptimizedCurves();
    EXPECT_TRUE(curves[2].second.IsOptimized());
    EXPECT_FALSE(general.IsOptimized());
    return curves;
}

TEST(ParticleCurveKernelTest, EveryCurveFormGivesTheCurvesOwnValue)
{
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Reserve(8);
    particles.Resize(7);
    particles.AddCurrentSize();
    particles.AddCustomData(0);
    for (size_t i = 0; i < 7; ++i)
    {
        particles.randomSeed[i] = uint32_t(1000 + 77 * i);
        particles.agePercent[i] = 15.0f * float(i);
        particles.size[0][i] = 2.0f;
        for (int c = 0; c < 3; ++c)
            particles.animatedVelocity[c][i] = 0.0f;
    }
    ParticleSystemReadOnlyState settings(kMemTempAlloc);
    settings.moveWithTransform = kSimulationSpaceWorld;
    ParticleSystemState state;
    state.emitterVelocity = Vector3f(1.0f, -2.0f, 0.5f);
    for (auto& [name, curve] : CurvesOfEveryForm())
    {
        SCOPED_TRACE(name);
        SizeModule size(kMemTempAlloc);
        size.curve = curve;
        size.Update(particles, 0, 7);
        CustomDataModule custom(kMemTempAlloc);
        custom.mode[0] = kCustomDataVector;
        custom.vector[0][0] = curve;
        custom.Update(particles, 0, 7);
        InheritVelocityModule inherit(kMemTempAlloc);
        inherit.m_Mode = kInheritVelocityCurrent;
        inherit.m_Curve = curve;
        for (size_t i = 0; i < 7; ++i)
            for (int c = 0; c < 3; ++c)
                particles.animatedVelocity[c][i] = 0.0f;
        inherit.Update(settings, state, particles, 0, 7);
        for (size_t i = 0; i < 7; ++i)
        {
            const float t = particles.agePercent[i] * 0.01f;
            const uint32_t seed = particles.randomSeed[i];
            EXPECT_FLOAT_EQ(particles.currentSize[0][i], 2.0f * std::max(0.0f, curve.Evaluate(t, ParticleRandom01(seed, kSizeModuleRandomOffset)))) << i;
            EXPECT_FLOAT_EQ(particles.customData[0][0][i], curve.Evaluate(t, ParticleRandom01(seed, 0x73A7F7BAu + 1))) << i;
            EXPECT_FLOAT_EQ(particles.animatedVelocity[1][i], -2.0f * curve.Evaluate(t, ParticleRandom01(seed, 0x0033E627u))) << i;
        }
    }
}

TEST(ParticleCurveKernelTest, CustomColoursFollowEachGradientInItsOwnMode)
{
    CustomDataModule module(kMemTempAlloc);
    module.mode[1] = kCustomDataColor;
    MinMaxGradient& color = module.color[1];
    color.SetMode(kMinMaxGradientTwoGradients);
    GradientColorKey keys[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    Gradient& low = color.GetWritableMinGradient();
    low.SetColorKeys(keys, 2);
    low.SetMode(kGradientModeFixed);
    color.GetWritableMaxGradient().SetColorKeys(keys, 2);
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Reserve(8);
    particles.Resize(5);
    particles.AddCustomData(1);
    for (size_t i = 0; i < 5; ++i)
    {
        particles.randomSeed[i] = uint32_t(31 * i + 5);
        particles.agePercent[i] = 20.0f * float(i) + 5.0f;
    }
    module.Update(particles, 0, 5);
    for (size_t i = 0; i < 5; ++i)
    {
        const float t = particles.agePercent[i] * 0.01f;
        const float r = ParticleRandom01(particles.randomSeed[i], 0x73A7F7BAu - 1);
        const ColorRGBAf expected = Lerp(color.GetMinGradient()->Evaluate(t), color.GetMaxGradient()->Evaluate(t), r);
        EXPECT_FLOAT_EQ(particles.customData[1][0][i], expected.r) << i;
        EXPECT_FLOAT_EQ(particles.customData[1][2][i], expected.b) << i;
    }
}

TEST(ParticleInheritVelocityTest, BirthVelocityScalesWithTheCurveInWorldSpaceOnly)
{
    for (const auto& [stored, expected] : {std::pair<int32_t, int32_t>{7, 1}, std::pair<int32_t, int32_t>{-3, 0}})
    {
        StoredInheritVelocity data;
        data.mode = stored;
        InheritVelocityModule module(kMemTempAlloc);
        ReadThroughStoredTree(data, module);
        EXPECT_EQ(module.m_Mode, expected);
    }

    InheritVelocityModule module(kMemTempAlloc);
    module.enabled = true;
    module.m_Curve.Reset(kMinMaxCurveCurve, 0.5f);
    AnimationCurve& curve = module.m_Curve.GetWritableMaxCurve();
    curve.Assign(nullptr, nullptr);
    curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.AddKey(Keyframe(1.0f, 1.0f));
    module.m_Curve.UpdateOptimizedCurves();
    ASSERT_TRUE(module.NeedsBirthVelocity());
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Reserve(4);
    particles.Resize(1);
    particles.AddInheritedVelocity();
    particles.randomSeed[0] = 3;
    particles.agePercent[0] = 40.0f;
    particles.animatedVelocity[0][0] = 0.0f;
    module.Start(particles, 0, Vector3f(4.0f, 0.0f, 0.0f));
    ParticleSystemReadOnlyState settings(kMemTempAlloc);
    ParticleSystemState state;
    state.emitterVelocity = Vector3f(100.0f, 0.0f, 0.0f);
    settings.moveWithTransform = kSimulationSpaceLocal;
    module.Update(settings, state, particles, 0, 1);
    EXPECT_EQ(particles.animatedVelocity[0][0], 0.0f);
    settings.moveWithTransform = kSimulationSpaceWorld;
    module.Update(settings, state, particles, 0, 1);
    EXPECT_FLOAT_EQ(particles.animatedVelocity[0][0], 2.0f);
}
} // namespace

namespace
{
// Sprites by instance ID for the sprite table: 1 and 2 on texture A, 3 on texture B, 4 without a
// texture; anything else is not a sprite.
int s_TextureA = 0, s_TextureB = 0;
bool ResolveTestSprite(int32_t id, ParticleSpriteFrame& frame)
{
    if (id < 1 || id > 4)
        return false;
    frame.texture = id == 3 ? static_cast<const void*>(&s_TextureB) : (id == 4 ? nullptr : &s_TextureA);
    frame.textureID = id == 3 ? 20u : 10u;
    frame.textureWidth = 256.0f;
    frame.textureHeight = 128.0f;
    frame.x = 64.0f * float(id - 1);
    frame.y = 0.0f;
    frame.width = 32.0f * float(id);
    frame.height = 64.0f;
    frame.pivot = Vector2f(0.5f, 0.0f);
    return true;
}

struct StoredUV
{
    bool enabled = true;
    int32_t mode = 5;
    float fps = 0.0f;
    int32_t tilesX = 0;
    float cycles = 0.2f;
    static const char* GetTypeString() { return "UVModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(mode, "mode");
        transfer.Transfer(fps, "fps");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(cycles, "cycles");
    }
};

class ParticleUVModuleTest : public testing::Test
{
protected:
    UVModule module{kMemTempAlloc};
    ParticleSystemParticles particles{kMemTempAlloc};
    float frames[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

    void SetUp() override
    {
        SetParticleSpriteResolver(&ResolveTestSprite);
        particles.Reserve(8);
        particles.Resize(5);
        for (size_t i = 0; i < 5; ++i)
        {
            particles.randomSeed[i] = uint32_t(i * 7919);
            particles.agePercent[i] = 10.0f;
            particles.invStartLifetime[i] = 1.0f;
            for (int c = 0; c < 3; ++c)
                particles.velocity[c][i] = particles.animatedVelocity[c][i] = 0.0f;
        }
    }
    void TearDown() override { SetParticleSpriteResolver(nullptr); }

    std::vector<int32_t> BuildTable(std::initializer_list<int32_t> ids)
    {
        module.sprites.clear();
        for (int32_t id : ids)
            module.sprites.push_back(ParticleSpriteReference{id});
        module.BuildSpriteUVTable();
        std::vector<int32_t> lefts;
        for (const SpriteUVEntry& e : module.spriteUVTable)
            lefts.push_back(int32_t(e.uMin * 256.0f));
        return lefts;
    }
};

TEST_F(ParticleUVModuleTest, TheSpriteTableSkipsUnusableSpritesAndSharesOneTexture)
{
    module.enabled = true;
    module.mode = kUVModeSprites;
    // A fresh module's one null reference gives the default entry.
    module.BuildSpriteUVTable();
    ASSERT_EQ(module.spriteUVTable.size(), 1u);
    const SpriteUVEntry& fresh = module.spriteUVTable[0];
    EXPECT_EQ(std::vector<float>({fresh.uMin, fresh.vMin, fresh.uMax, fresh.vMax, fresh.pivotOffsetX, fresh.pivotOffsetY, fresh.widthScale, fresh.heightScale}),
              std::vector<float>({0, 0, 0, 0, 0, 0, 1, 1}));

    EXPECT_EQ(BuildTable({1, 0, 2}), (std::vector<int32_t>{0, 64}));
    EXPECT_FLOAT_EQ(module.spriteUVTable[0].widthScale, 1.0f);
    EXPECT_FLOAT_EQ(module.spriteUVTable[0].heightScale, 2.0f);
    EXPECT_FLOAT_EQ(module.spriteUVTable[1].widthScale, 2.0f);
    EXPECT_FLOAT_EQ(module.spriteUVTable[0].pivotOffsetY, 0.5f);
    EXPECT_EQ(BuildTable({1, 3}), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(BuildTable({4, 2, 1}), (std::vector<int32_t>{64, 64}));
    EXPECT_EQ(module.GetFrameCount(), 2u);
}

TEST_F(ParticleUVModuleTest, StoredSettingsAreRepairedAndTheRowClamped)
{
    StoredUV stored;
    ReadThroughStoredTree(stored, module);
    EXPECT_EQ(module.tilesX, 1);
    EXPECT_EQ(module.cycles, 1.0f);
    EXPECT_FLOAT_EQ(module.fps, 0.0001f);
    EXPECT_EQ(module.mode, kUVModeSprites);
    module.tilesY = 4;
    module.rowIndex = 7;
    module.CheckConsistency();
    EXPECT_EQ(module.rowIndex, 3);
    module.rowIndex = -2;
    module.CheckConsistency();
    EXPECT_EQ(module.rowIndex, 0);
}

TEST_F(ParticleUVModuleTest, FramesFollowLifetimeSpeedOrFrameRate)
{
    module.startFrame.Reset(kMinMaxCurveScalar, 0.3f);
    module.frameOverTime.Reset(kMinMaxCurveScalar, 0.8f);
    module.Update(particles, frames);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(frames[i], 0.1f, 1e-6f) << i;
    // A frame curve, read at each particle's age.
    module.frameOverTime.Reset(kMinMaxCurveCurve, 0.5f);
    module.Update(particles, frames);
    for (size_t i = 0; i < particles.GetParticleCount(); ++i)
        EXPECT_NEAR(frames[i], 0.3f + module.frameOverTime.Evaluate(particles.agePercent[i] * 0.01f, 0.0f), 1e-6f) << i;

    module.startFrame.Reset(kMinMaxCurveScalar, 0.0f);
    module.timeMode = kUVTimeSpeed;
    module.speedRange = Vector2f(2.0f, 2.0f);
    particles.velocity[0][0] = 2.25f;
    // Velocities that cancel: speed 0, not a non-finite value.
    particles.velocity[1][1] = 3.0f;
    particles.animatedVelocity[1][1] = -3.0f;
    module.Update(particles, frames);
    EXPECT_NEAR(frames[0], 0.5f * 0.999999f, 1e-6f);
    EXPECT_EQ(frames[1], 0.0f);

    module.timeMode = kUVTimeFPS;
    module.fps = 30.0f;
    module.tilesX = 2;
    module.tilesY = 3;
    module.Update(particles, frames);
    EXPECT_NEAR(frames[2], 0.5f, 1e-6f);
}

TEST_F(ParticleUVModuleTest, OneRowFramesStayInTheirRowAndBelowOne)
{
    module.tilesX = 4;
    module.tilesY = 2;
    module.animationType = kUVAnimationSingleRow;
    module.randomRow = false;
    // Beyond the last row, before any consistency check: the last row.
    module.rowIndex = 5;
    module.frameOverTime.Reset(kMinMaxCurveScalar, 0.25f);
    module.Update(particles, frames);
    EXPECT_NEAR(frames[0], 0.625f, 1e-6f);
    module.randomRow = true;
    module.frameOverTime.Reset(kMinMaxCurveScalar, 0.9999f);
    module.Update(particles, frames);
    for (float f : frames)
    {
        EXPECT_LT(f, 1.0f);
        EXPECT_TRUE(std::fabs(f - 0.49995f) < 1e-5f || std::fabs(f - 0.99995f) < 1e-5f) << f;
    }
}
} // namespace

namespace
{
class ParticlePropertyTest : public ParticleFrameTest
{
protected:
    ParticleSystemPropertyBinding binding;

    float Get(const char* name)
    {
        const PropertyBindingEntry* entry = binding.Find(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry != nullptr ? binding.GetValue(*system, *entry) : -1.0f;
    }
    void Set(const char* name, float value)
    {
        const PropertyBindingEntry* entry = binding.Find(name);
        ASSERT_NE(entry, nullptr) << name;
        binding.SetValue(*system, *entry, value);
    }
};

TEST_F(ParticlePropertyTest, WritesFollowTheFieldRules)
{
    struct Case
    {
        const char* name;
        float value, expected;
    };
    const Case cases[] = {
        {"TrailModule.dieWithParticles", 0.0005f, 0.0f},
        {"TrailModule.dieWithParticles", -0.002f, 1.0f},
        {"NoiseModule.damping", 0.0f, 0.0f},
        {"NoiseModule.damping", 0.0005f, 1.0f},
        {"TriggerModule.radiusScale", 0.0f, 0.0001f},
        {"NoiseModule.octaveScale", 0.5f, 1.0f},
        {"NoiseModule.octaveScale", 9.0f, 4.0f},
        {"InitialModule.startSpeed.scalar", 2e6f, 100000.0f},
        {"simulationSpeed", 300.0f, 100.0f},
        {"InitialModule.startColor.maxColor.g", 0.25f, 0.25f},
        {"VelocityModule.orbitalZ.scalar", 2.5f, 2.5f},
        {"VelocityModule.enabled", 0.5f, 1.0f},
        {"ColorBySpeedModule.range.x", -3.0f, 0.0f},
        {"ColorBySpeedModule.gradient.maxColor.b", 0.5f, 0.5f},
        {"EmissionModule.rateOverTime.scalar", 2e7f, 10000000.0f},
        {"EmissionModule.rateOverTime.scalar", -5.0f, 0.0f},
        {"ColorModule.gradient.maxColor.g", 0.5f, 0.5f},
        {"CollisionModule.m_Bounce.scalar", 5.0f, 2.0f},
        {"CollisionModule.m_Dampen.minScalar", 3.0f, 1.0f},
        {"CollisionModule.radiusScale", 0.0f, 0.0001f},
        {"CollisionModule.collidesWithDynamic", 0.0005f, 0.0f},
        {"RotationBySpeedModule.range.x", -1.0f, 0.0f},
        {"SizeBySpeedModule.curve.scalar", 3.0f, 3.0f},
        {"EmissionModule.m_BurstCount", 3.9f, 3.0f},
        {"EmissionModule.m_BurstCount", 20.0f, 8.0f},
        {"EmissionModule.m_BurstCount", -1.0f, 0.0f},
        {"EmissionModule.m_Bursts.Array.data[7].cycleCount", -2.5f, 0.0f},
        {"EmissionModule.m_Bursts.Array.data[5].probability", 4.0f, 1.0f},
        {"EmissionModule.m_Bursts.Array.data[3].repeatInterval", 0.0f, 0.0001f},
        {"EmissionModule.m_Bursts.Array.data[0].countCurve.minScalar", -3.0f, 0.0f},
        {"ShapeModule.angle", 120.0f, 90.0f},
        {"ShapeModule.angle", -4.0f, 0.0f},
        {"ShapeModule.arc.value", 400.0f, 360.0f},
        {"ShapeModule.radius.value", 0.0f, 0.0001f},
        {"ShapeModule.length", -1.0f, 0.0f},
        {"ShapeModule.m_MeshMaterialIndex", 2.7f, 2.0f},
        {"ShapeModule.m_MeshMaterialIndex", -3.0f, 0.0f},
        {"ShapeModule.m_UseMeshColors", 0.0f, 0.0f},
        {"ShapeModule.m_Scale.z", -2.0f, -2.0f},
        {"ShapeModule.m_TextureClipThreshold", 1.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Set(c.name, c.value);
        EXPECT_FLOAT_EQ(Get(c.name), c.expected) << c.name << " " << c.value;
    }
    EXPECT_FLOAT_EQ(system->GetModules().initial.startColor.GetMaxColor().g, 0.25f);

    // Writing one component of a speed range raises the other too; custom data curves take any value.
    system->GetModules().sizeBySpeed.range = Vector2f(0.0f, -1.0f);
    Set("SizeBySpeedModule.range.x", 0.5f);
    EXPECT_EQ(system->GetModules().sizeBySpeed.range, Vector2f(0.5f, 0.0f));
    Set("CustomDataModule.vector1_3.minScalar", -7.0f);
    EXPECT_FLOAT_EQ(system->GetModules().customData.vector[1][3].GetMinScalar(), -7.0f);

    // Writing one box thickness component clamps all three.
    system->GetModules().shape.boxThickness = Vector3f(-1.0f, 0.5f, 3.0f);
    Set("ShapeModule.boxThickness.y", 2.0f);
    EXPECT_EQ(system->GetModules().shape.boxThickness, Vector3f(0.0f, 1.0f, 1.0f));

    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 0.00001f);
    Set("InitialModule.startLifetime.minScalar", -3.0f);
    EXPECT_FLOAT_EQ(system->GetModules().initial.startLifetime.GetMinScalar(), 0.0001f);
    EXPECT_FLOAT_EQ(system->GetModules().initial.startLifetime.GetScalar(), 0.0001f);
}

TEST_F(ParticlePropertyTest, LookupsAreByNameHashAndUnknownIndicesDoNothing)
{
    EXPECT_EQ(binding.Find("InitialModule.nothing"), nullptr);
    EXPECT_EQ(propertyHash("TrailModule.ratio"), propertyHash("TrailModule.ratio"));
    const PropertyBindingEntry* entry = binding.Find("TriggerModule.radiusScale");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->bindings->GetFloatValue(*system, 99), 0.0f);
    entry->bindings->SetFloatValue(*system, 99, 5.0f);
    EXPECT_EQ(entry->bindings->GetFloatValue(*system, -1), 0.0f);
    EXPECT_FLOAT_EQ(system->GetModules().trigger.radiusScale, 1.0f);

    Set("startDelay", 2.0f);
    EXPECT_FLOAT_EQ(system->GetState().startDelay, 2.0f);
    Set("looping", 0.0f);
    EXPECT_FALSE(system->GetReadOnlyState().looping);
}
} // namespace

namespace
{
// A module list whose initial module is the version-1 layout with its inherited velocity.
struct StoredModulesV1
{
    StoredInitialV2 initial;
    static const char* GetTypeString() { return "Modules"; }
    template<class T>
    void Transfer(T& transfer)
    {
        initial.version = 1;
        transfer.Transfer(initial, "InitialModule");
    }
};

struct ModuleSetHolder
{
    ParticleSystemModules modules{kMemTempAlloc};
    static const char* GetTypeString() { return "Modules"; }
    template<class T>
    void Transfer(T& transfer)
    {
        modules.Transfer(transfer);
    }
};

TEST(ParticleModuleSetUpgradeTest, AnOldInheritedVelocityBecomesTheInheritVelocityModule)
{
    StoredModulesV1 stored;
    ModuleSetHolder read;
    ReadThroughStoredTree(stored, read);
    EXPECT_TRUE(read.modules.inheritVelocity.enabled);
    EXPECT_EQ(read.modules.inheritVelocity.m_Curve.GetMode(), kMinMaxCurveScalar);
    EXPECT_FLOAT_EQ(read.modules.inheritVelocity.m_Curve.GetScalar(), 0.3f);
    EXPECT_EQ(read.modules.initial.inheritVelocity, 0.0f);
}
} // namespace

namespace
{
TEST(ParticlePropertyTableTest, TheModuleTablesHaveTheirRows)
{
    ParticleSystemPropertyBinding binding;
    const std::pair<const char*, int32_t> firstAndCount[] = {
        {"looping", 30},        {"InheritVelocityModule.enabled", 3}, {"NoiseModule.enabled", 25},          {"RotationModule.enabled", 7},
        {"TrailModule.enabled", 28}, {"ExternalForcesModule.enabled", 2}, {"ForceModule.enabled", 8}, {"LightsModule.enabled", 10},
        {"ClampVelocityModule.enabled", 12}, {"TriggerModule.enabled", 2}, {"ShapeModule.enabled", 37}, {"CustomDataModule.enabled", 33},
    };
    for (const auto& [name, count] : firstAndCount)
    {
        const PropertyBindingEntry* entry = binding.Find(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->index, 0) << name;
        int32_t rows = 0;
        for (const char* other : {"InitialModule.gravityModifier.minScalar", "InheritVelocityModule.m_Curve.minScalar", "NoiseModule.sizeAmount.minScalar",
                                  "RotationModule.curve.minScalar", "TrailModule.shadowBias", "ExternalForcesModule.multiplier",
                                  "ForceModule.randomizePerFrame", "LightsModule.intensityCurve.minScalar", "ClampVelocityModule.drag.minScalar",
                                  "TriggerModule.radiusScale", "ShapeModule.m_TextureClipThreshold",
                                  "CustomDataModule.color1.maxColor.a"})
        {
            const PropertyBindingEntry* last = binding.Find(other);
            ASSERT_NE(last, nullptr) << other;
            if (last->bindings == entry->bindings)
                rows = last->index + 1;
        }
        EXPECT_EQ(rows, count) << name;
    }
}
} // namespace
