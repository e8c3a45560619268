#include <gtest/gtest.h>
#include "engine/particles/tests/ParticleFrameFixture.h"

namespace
{
class ParticleSpawnTest : public ParticleFrameTest
{
protected:
    // A child of system with one burst of burstCount at time 0, listed under category.
    ParticleSystem* AddSubEmitter(int32_t category, float burstCount, int32_t properties = 0, float probability = 1.0f)
    {
        ParticleSystem* child = MakeSystem();
        child->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 4.0f);
        child->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 0.0f);
        if (burstCount > 0.0f)
        {
            ParticleSystemEmissionData& emission = child->GetModules().emission.GetData();
            emission.m_BurstCount = 1;
            emission.bursts[0].ResetToDefaults();
            emission.bursts[0].countCurve.Reset(kMinMaxCurveScalar, burstCount);
        }
        SubModule& sub = system->GetModules().sub;
        sub.enabled = true;
        sub.subEmitters.push_back(SubEmitterData{child->GetInstanceID(), category, properties, probability});
        return child;
    }

    static ManagedEmitParams Params()
    {
        ManagedEmitParams params{};
        return params;
    }

    // Kills particle index of system through the script interface.
    void KillByScript(size_t index)
    {
        std::vector<ManagedParticleRecord> records(system->GetParticleCount());
        ASSERT_EQ(system->GetParticles(records.data(), int64_t(records.size()), 0), records.size());
        records[index].remainingLifetime = 0.0f;
        system->SetParticles(records.data(), int64_t(records.size()), 0);
    }

    static Vector3f PositionOf(const ParticleSystem& s, size_t i)
    {
        const ParticleSystemParticles& p = s.GetParticles();
        return Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]);
    }
};

TEST_F(ParticleSpawnTest, BirthSubEmittersBurstAtEveryNewParticleAndFollowTheirRate)
{
    ParticleSystem* child = AddSubEmitter(kSubEmitterBirth, 3.0f);
    child->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 10.0f);
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 10.0f);
    system->EmitParticlesExternal(2);
    EXPECT_EQ(child->GetParticleCount(), 6u);
    EXPECT_EQ(system->GetParticles().accumulatorCount, 1);
    // Each parent particle carries its own fraction of the child's rate: 2 × 10 per second.
    for (int i = 0; i < 10; ++i)
        Frame(0.1f);
    EXPECT_NEAR(double(child->GetParticleCount()), 6.0 + 20.0, 2.0);
}

TEST_F(ParticleSpawnTest, DeathSpawnsInheritColourSizeAndLifetimeAtTheWorldPosition)
{
    ParticleSystem* child = AddSubEmitter(kSubEmitterDeath, 2.0f, kInheritColor | kInheritSize);
    ParticleSystem* born = AddSubEmitter(kSubEmitterBirth, 1.0f, kInheritLifetime);
    child->GetModules().initial.startSize.Reset(kMinMaxCurveScalar, 0.5f);
    child->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    gameObject->QueryComponent<Transform>()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    system->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 0.0f);
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 8.0f);
    ManagedEmitParams params = Params();
    params.particle.color = ColorRGBA32(255, 128, 0, 255);
    params.startColorSet = true;
    params.particle.size = Vector3f(3.0f, 3.0f, 3.0f);
    params.startSizeSet = true;
    system->EmitWithParameters(params, 1);
    // A birth spawn's lifetime is scaled by the parent's remaining 8 s.
    ASSERT_EQ(born->GetParticleCount(), 1u);
    EXPECT_NEAR(1.0f / born->GetParticles().invStartLifetime[0], 32.0f, 1e-3f);
    Frame(2.0f);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    KillByScript(0);

    ASSERT_EQ(child->GetParticleCount(), 2u);
    const ParticleSystemParticles& spawned = child->GetParticles();
    // The parent simulates locally; its particle sat at the emitter, (5, 0, 0) in the world.
    EXPECT_NEAR(PositionOf(*child, 0).x, 5.0f, 1e-5f);
    EXPECT_EQ(spawned.color[0], ColorRGBA32(255, 128, 0, 255));
    EXPECT_FLOAT_EQ(spawned.size[0][0], 1.5f);
    EXPECT_FLOAT_EQ(1.0f / spawned.invStartLifetime[0], 4.0f);
}

TEST_F(ParticleSpawnTest, ProbabilityAndBurstsDecideWhetherEventsSpawn)
{
    struct Case
    {
        float probability;
        float burst;
        size_t expected;
    };
    for (const Case& c : {Case{0.0f, 4.0f, 0}, Case{1.0f, 4.0f, 4}, Case{1.0f, 0.0f, 0}})
    {
        system->GetModules().sub.subEmitters.clear();
        ParticleSystem* child = AddSubEmitter(kSubEmitterDeath, c.burst, 0, c.probability);
        // A child without bursts spawns nothing on events, whatever its rate.
        child->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 100.0f);
        system->EmitParticlesExternal(1);
        KillByScript(system->GetParticleCount() - 1);
        EXPECT_EQ(child->GetParticleCount(), c.expected) << c.probability << " " << c.burst;
    }
}

TEST_F(ParticleSpawnTest, ASpawnedShapeFacesTheParentsTravel)
{
    // A narrow cone leaves along its axis: spawned at a parent flying along x, along x.
    ParticleSystem* child = AddSubEmitter(kSubEmitterCollision, 1.0f);
    child->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    child->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 2.0f);
    ShapeModule& shape = child->GetModules().shape;
    shape.enabled = true;
    shape.angle = 0.0f;
    shape.radius.Reset(0.0001f);
    ManagedParticleRecord parent{};
    parent.position = Vector3f(0, 0, 0);
    parent.velocity = Vector3f(3, 0, 0);
    parent.size = Vector3f(1, 1, 1);
    parent.remainingLifetime = parent.startLifetime = 5.0f;
    parent.color = ColorRGBA32{255, 255, 255, 255};
    system->SetParticles(&parent, 1, 0);
    system->PrepareSubEmitters();
    system->SpawnSubEmitters(kSubEmitterCollision, 0, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(child->GetParticleCount(), 1u);
    const Vector3f velocity = child->GetParticles().GetTotalVelocity(0);
    EXPECT_NEAR(velocity.x, 2.0f, 1e-3f);
    EXPECT_NEAR(velocity.z, 0.0f, 1e-3f);
}

TEST_F(ParticleSpawnTest, CollisionTriggerAndManualSpawnsUseTheFirstBurst)
{
    ParticleSystem* onCollision = AddSubEmitter(kSubEmitterCollision, 2.0f);
    ParticleSystem* onTrigger = AddSubEmitter(kSubEmitterTrigger, 3.0f);
    ParticleSystem* manual = AddSubEmitter(kSubEmitterReserved, 1.0f);
    system->EmitParticlesExternal(2);
    system->PrepareSubEmitters();
    system->SpawnSubEmitters(kSubEmitterCollision, 0, 0.0f, 0.0f, 1.0f);
    system->SpawnSubEmitters(kSubEmitterTrigger, 1, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(onCollision->GetParticleCount(), 2u);
    EXPECT_EQ(onTrigger->GetParticleCount(), 3u);
    EXPECT_EQ(manual->GetParticleCount(), 0u);

    // A script's trigger of entry 2 at every live particle; entries out of range do nothing.
    system->TriggerSubEmitter(2, nullptr, 0);
    EXPECT_EQ(manual->GetParticleCount(), 2u);
    EXPECT_TRUE(manual->IsPlaying());
    system->TriggerSubEmitter(3, nullptr, 0);
    system->TriggerSubEmitter(-1, nullptr, 0);
    EXPECT_EQ(manual->GetParticleCount(), 2u);
}

TEST_F(ParticleSpawnTest, SubEmitterRecordsAreSortedWithoutDuplicatesOrTheSystemItself)
{
    ParticleSystem* a = AddSubEmitter(kSubEmitterDeath, 1.0f);
    ParticleSystem* b = AddSubEmitter(kSubEmitterBirth, 1.0f);
    SubModule& sub = system->GetModules().sub;
    sub.subEmitters.push_back(SubEmitterData{b->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    sub.subEmitters.push_back(SubEmitterData{system->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    system->PrepareSubEmitters();
    const dynamic_array<ParticleSubEmitterRecord>& records = system->GetSubEmitterRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].system, b);
    EXPECT_EQ(records[0].type, kSubEmitterBirth);
    EXPECT_EQ(records[1].system, a);
    sub.enabled = false;
    system->PrepareSubEmitters();
    EXPECT_TRUE(system->GetSubEmitterRecords().empty());
}

TEST_F(ParticleSpawnTest, AScriptEmittedParticleIsOfferedToTheLights)
{
    LightsModule& lights = system->GetModules().lights;
    lights.enabled = true;
    lights.ratio = 1.0f;
    ManagedParticleRecord record{};
    record.size = Vector3f(1.0f, 1.0f, 1.0f);
    record.startLifetime = record.remainingLifetime = 2.0f;
    system->EmitParticle(record);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    ASSERT_TRUE(system->GetParticles().usesLightBits);
    EXPECT_TRUE(system->GetParticles().GetLightBit(0));
}

TEST_F(ParticleSpawnTest, EmitParticleTakesTheRecordAsGivenUnlessItIsAlreadyDead)
{
    ManagedParticleRecord record{};
    record.position = Vector3f(1.0f, 2.0f, 3.0f);
    record.size = Vector3f(4.0f, 4.0f, 4.0f);
    record.color = ColorRGBA32(10, 20, 30, 40);
    record.startLifetime = 2.0f;
    record.remainingLifetime = 0.0f;
    system->EmitParticle(record);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_FALSE(system->IsPlaying());

    // The remaining lifetime never exceeds the start lifetime.
    record.remainingLifetime = 5.0f;
    system->EmitParticle(record);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(system->GetState().stopEmitting);
    EXPECT_EQ(PositionOf(*system, 0), record.position);
    EXPECT_EQ(system->GetParticles().agePercent[0], 0.0f);
    EXPECT_EQ(system->GetParticles().color[0], record.color);
    EXPECT_FLOAT_EQ(system->GetState().scriptSizeBound, 4.0f);
}

TEST_F(ParticleSpawnTest, EmitWithParametersOverridesOnlyWhatItsFlagsSay)
{
    system->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 2.0f);
    system->GetModules().initial.startSize.Reset(kMinMaxCurveScalar, 0.25f);
    ManagedEmitParams params = Params();
    params.particle.position = Vector3f(0.0f, 7.0f, 0.0f);
    params.positionSet = true;
    params.particle.size = Vector3f(2.0f, 2.0f, 2.0f);
    params.startSizeSet = true;
    system->EmitWithParameters(params, 3);
    ASSERT_EQ(system->GetParticleCount(), 3u);
    const ParticleSystemParticles& particles = system->GetParticles();
    EXPECT_FLOAT_EQ(particles.position[1][2], 7.0f);
    EXPECT_FLOAT_EQ(particles.size[0][2], 2.0f);
    EXPECT_FLOAT_EQ(particles.velocity[2][2], 2.0f);
    // Equal size components keep sizes one-dimensional; different ones ask for 3D sizes.
    EXPECT_FALSE(particles.uses3DSize);
    params.particle.size = Vector3f(1.0f, 2.0f, 3.0f);
    system->EmitWithParameters(params, 1);
    EXPECT_TRUE(particles.uses3DSize);
    EXPECT_TRUE(system->GetState().scriptSize3D);
    EXPECT_FLOAT_EQ(particles.size[2][3], 3.0f);
    system->EmitWithParameters(params, 0);
    EXPECT_EQ(system->GetParticleCount(), 4u);
}

TEST_F(ParticleSpawnTest, ScriptEmissionLeavesAlongTheUnnormalisedEmitterAxis)
{
    // In world space a scaled emitter's z axis is twice as long: the script's particles keep that
    // length (as shape directions do), the system's own emission normalises it.
    system->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    system->GetReadOnlyState().scalingMode = kScalingHierarchy;
    gameObject->QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    system->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 1.5f);
    ManagedEmitParams params = Params();
    params.positionSet = true;
    system->EmitWithParameters(params, 1);
    system->EmitParticlesExternal(1);
    ASSERT_EQ(system->GetParticleCount(), 2u);
    const ParticleSystemParticles& particles = system->GetParticles();
    EXPECT_FLOAT_EQ(particles.velocity[2][0], 3.0f);
    EXPECT_FLOAT_EQ(particles.velocity[2][1], 1.5f);
}

TEST_F(ParticleSpawnTest, ScriptEmissionDrawsItsStartValuesFieldByField)
{
    // Five particles, two groups: every rotation is drawn before any size, then colour, seed and
    // lifetime; the given position takes no draw.
    InitialModule& initial = system->GetModules().initial;
    initial.startRotation.Reset(kMinMaxCurveTwoScalars, 1.0f);
    initial.startSize.Reset(kMinMaxCurveTwoScalars, 2.0f);
    initial.startLifetime.Reset(kMinMaxCurveTwoScalars, 4.0f);
    for (MinMaxCurve* curve : {&initial.startRotation, &initial.startSize, &initial.startLifetime})
        curve->SetMinScalar(0.0f);
    initial.randomizeRotationDirection = 1.0f;
    ManagedEmitParams params = Params();
    params.positionSet = true;
    // The first emission starts the system, which seeds the generators.
    system->EmitWithParameters(params, 1);
    SimdRandom reference = initial.random;
    system->EmitWithParameters(params, 5);
    ASSERT_EQ(system->GetParticleCount(), 6u);

    Lanes rotation[2], size[2], color[2], lifetime[2];
    uint32_t seeds[2][4];
    for (Lanes* field : {rotation, size, color})
        for (int g = 0; g < 2; ++g)
            reference.NextFloat(field[g]);
    for (int g = 0; g < 2; ++g)
        reference.Next(seeds[g]);
    for (int g = 0; g < 2; ++g)
        reference.NextFloat(lifetime[g]);
    const ParticleSystemParticles& particles = system->GetParticles();
    for (size_t k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(k);
        const size_t g = k / 4, j = k % 4, i = k + 1;
        // No rotation sign for script particles, whatever the randomisation says.
        EXPECT_FLOAT_EQ(particles.rotation[2][i], rotation[g][j]);
        EXPECT_FLOAT_EQ(particles.size[0][i], 2.0f * size[g][j]);
        EXPECT_EQ(particles.randomSeed[i], seeds[g][j]);
        EXPECT_FLOAT_EQ(particles.invStartLifetime[i], 1.0f / std::max(0.00001f, 4.0f * lifetime[g][j]));
    }

    // A given field takes no draws: with the seed set the next emission starts at the lifetime.
    SimdRandom next = initial.random;
    params.randomSeedSet = true;
    params.particle.randomSeed = 77u;
    params.startSizeSet = true;
    params.particle.size = Vector3f(3.0f, 3.0f, 3.0f);
    system->EmitWithParameters(params, 1);
    Lanes nextRotation, nextColor, nextLifetime;
    next.NextFloat(nextRotation);
    next.NextFloat(nextColor);
    next.NextFloat(nextLifetime);
    EXPECT_FLOAT_EQ(particles.rotation[2][6], nextRotation[0]);
    EXPECT_EQ(particles.randomSeed[6], 77u);
    EXPECT_FLOAT_EQ(particles.size[0][6], 3.0f);
    EXPECT_FLOAT_EQ(particles.invStartLifetime[6], 1.0f / std::max(0.00001f, 4.0f * nextLifetime[0]));
}

TEST_F(ParticleSpawnTest, CollisionMessagesGoOncePerColliderAndOnlyToLiveOnes)
{
    ParticleSystem* collider = MakeSystem();
    ParticleSystem* destroyed = MakeSystem();
    const InstanceID destroyedID = destroyed->GetInstanceID();
    DestroyObjectHighLevel(destroyed->GetGameObjectPtr());
    ParticleSystemParticles& particles = system->GetParticles();
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    for (InstanceID id : {InstanceID(0), collider->GetInstanceID(), collider->GetInstanceID(), destroyedID})
        particles.collisionEvents.push_back(ParticleCollisionEvent(zero, zero, zero, system->GetInstanceID(), id));
    particles.SortCollisionEventsByCollider();

    ParticleSystem::SendCollisionMessages(particles, *gameObject);
    ASSERT_EQ(s_CollisionMessages.size(), 2u);
    EXPECT_EQ(s_CollisionMessages[0].first, gameObject);
    EXPECT_EQ(s_CollisionMessages[0].second, collider->GetGameObjectPtr());
    EXPECT_EQ(s_CollisionMessages[1].first, collider->GetGameObjectPtr());
    EXPECT_EQ(s_CollisionMessages[1].second, gameObject);

    // The frame's end sends them only when the collision module asks for messages.
    s_CollisionMessages.clear();
    system->GetModules().collision.enabled = true;
    system->FinishFrame();
    EXPECT_TRUE(s_CollisionMessages.empty());
    system->GetModules().collision.collisionMessages = true;
    system->FinishFrame();
    EXPECT_EQ(s_CollisionMessages.size(), 2u);
}

TEST_F(ParticleSpawnTest, TriggerMessagesClampDeadParticlesAndEmptyTheLists)
{
    system->EmitParticlesExternal(2);
    ParticleSystemParticles& particles = system->GetParticles();
    particles.agePercent[1] = 500.0f;
    particles.triggerLists[kTriggerEnter].push_back(1);
    system->FinishFrame();
    EXPECT_EQ(s_TriggerMessages, 0);
    EXPECT_TRUE(particles.triggerLists[kTriggerEnter].empty());

    system->GetModules().trigger.enabled = true;
    system->FinishFrame();
    EXPECT_EQ(s_TriggerMessages, 1);
    EXPECT_NE(s_TriggerRestrictions & kRestrictImmediateDestroy, 0u) << "no immediate destruction from a handler";
    EXPECT_EQ(GetExecutionRestrictions() & kRestrictImmediateDestroy, 0u);
    EXPECT_EQ(particles.agePercent[1], kParticleDeadAgePercent);
    EXPECT_EQ(particles.agePercent[0], 0.0f);
}
} // namespace

namespace
{
TEST_F(ParticleFrameTest, ScriptAccessorsKeepTheirRules)
{
    for (const auto& [value, expected] : {std::pair<float, float>{300.0f, 100.0f}, std::pair<float, float>{-1.0f, 0.0f}, std::pair<float, float>{2.5f, 2.5f}})
    {
        system->SetSimulationSpeed(value);
        EXPECT_EQ(system->GetReadOnlyState().simulationSpeed, expected);
    }
    system->GetReadOnlyState().autoRandomSeed = true;
    system->SetRandomSeed(7);
    EXPECT_FALSE(system->GetReadOnlyState().autoRandomSeed);
    EXPECT_EQ(system->GetReadOnlyState().randomSeed, 7u);
    int32_t x = 0, y = 0;
    system->GetModules().uv.tilesX = 4;
    system->GetTextureSheetTiles(x, y);
    EXPECT_EQ(x, 1);
    system->GetModules().uv.enabled = true;
    system->GetTextureSheetTiles(x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 1);
}
} // namespace

namespace
{
TEST_F(ParticleFrameTest, RenderColorsApplyTheColourModuleAndTheLinearConversion)
{
    system->EmitParticlesExternal(2);
    ParticleSystemParticles& particles = system->GetParticles();
    particles.color[0] = ColorRGBA32(255, 128, 0, 200);
    particles.color[1] = ColorRGBA32(188, 10, 255, 255);
    ColorRGBA32 colors[2];
    system->EvaluateRenderColors(colors, false, nullptr);
    EXPECT_EQ(colors[0], ColorRGBA32(255, 128, 0, 200));

    system->GetModules().color.enabled = true;
    system->GetModules().color.gradient.Reset(kMinMaxGradientColor);
    system->GetModules().color.gradient.SetMaxColor(ColorRGBAf(0.5f, 1.0f, 1.0f, 1.0f));
    system->EvaluateRenderColors(colors, false, nullptr);
    EXPECT_EQ(colors[0].r, 128);
    EXPECT_EQ(colors[0].g, 128);
    // sRGB 188 is linear 128; 10 is 1; alpha stays.
    system->GetModules().color.enabled = false;
    system->EvaluateRenderColors(colors, true, nullptr);
    EXPECT_EQ(colors[1], ColorRGBA32(128, 1, 255, 255));
    EXPECT_EQ(colors[0].a, 200);

    float frames[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    system->GetModules().uv.enabled = true;
    system->EvaluateRenderColors(colors, false, frames);
    EXPECT_GE(frames[3], 0.0f);
}
} // namespace
