// Particle systems bouncing off the colliders of the real 2D and 3D physics worlds, through the
// manager's frame as the player runs it.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/particles/tests/ParticleTestSupport.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2DModule.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/textures/Texture3D.h"

namespace
{
constexpr float kFrame = 1.0f / 30.0f;

// Both physics modules started over a fresh object model, and one world-simulating particle
// system without gravity or emission of its own, colliding with the world.
class ParticleWorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterStoredValueConverters();
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        ParticleSystem::RegisterClass("ParticleSystem");
        Texture::RegisterClass("Core");
        LayeredTexture::RegisterClass("Core");
        Texture3D::RegisterClass("Core");
        RegisterPhysics2DClasses();
        RegisterPhysicsClasses();
        InitializeTypeRegistry();
        ClearComponentRequirementTables();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
        m_Time = NewObject<TimeManager>();
        m_Time->ResetToDefaults();
        SetGameManagerByIndex(kManagerTimeManager, m_Time);
        m_Settings2D = NewObject<Physics2DSettings>();
        m_Settings2D->ResetToDefaults();
        SetGameManagerByIndex(kManagerPhysics2DSettings, m_Settings2D);
        m_Settings2D->AwakeAfterLoad(kAwakeAfterLoad);
        m_Manager3D = NewObject<PhysicsManager>();
        m_Manager3D->ResetToDefaults();
        SetGameManagerByIndex(kManagerPhysicsManager, m_Manager3D);
        SetParticleSystemSharedSeed(7);
        GetParticleSystemManager().raycastBudget = 256;

        GameObject& owner = *CreateGameObject("Sparks", {"Transform"});
        system = static_cast<ParticleSystem*>(AddComponentUnchecked(owner, TypeOf<ParticleSystem>()));
        ParticleSystemReadOnlyState& settings = system->GetReadOnlyState();
        settings.playOnAwake = false;
        settings.autoRandomSeed = false;
        settings.moveWithTransform = kSimulationSpaceWorld;
        ParticleSystemModules& modules = system->GetModules();
        modules.emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 0.0f);
        modules.initial.gravityModifier.Reset(kMinMaxCurveScalar, 0.0f);
        // Particles start at the emitter, not on the default cone.
        modules.shape.enabled = false;
        CollisionModule& collision = modules.collision;
        collision.enabled = true;
        collision.type = 1;
        collision.collisionMessages = true;
        system->Stop(0);
        system->Play();
    }

    void TearDown() override
    {
        dynamic_array<InstanceID> gameObjectIDs(kMemTempAlloc);
        CollectInstanceIDsOfType(TypeOf<GameObject>(), gameObjectIDs, false);
        for (InstanceID id : gameObjectIDs)
        {
            GameObject* gameObject = static_cast<GameObject*>(FindRegisteredObject(id));
            if (gameObject != nullptr && gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
                DestroyObjectHighLevel(gameObject);
        }
        GetParticleSystemManager().systems.clear();
        for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
        DestroyObject(m_Manager3D);
        DestroyObject(m_Settings2D);
        DestroyObject(m_Time);
        CallTypeCleanupCallbacks();
        GetMessageHandler().Reset();
        CleanupObjectRegistry();
    }

    // count particles of size 0.2 spread over x in [0, 0.4), at height y, falling at speed.
    void Drop(size_t count, float y, float speed)
    {
        std::vector<ManagedParticleRecord> records(count);
        for (size_t i = 0; i < count; ++i)
        {
            ManagedParticleRecord& record = records[i];
            record.position = Vector3f(0.4f * float(i) / float(count), y, 0.0f);
            record.velocity = Vector3f(0, -speed, 0);
            record.size = Vector3f(0.2f, 0.2f, 0.2f);
            record.remainingLifetime = record.startLifetime = 10.0f;
            record.color = ColorRGBA32{255, 255, 255, 255};
        }
        system->SetParticles(records.data(), int64_t(count), 0);
    }
    ManagedParticleRecord Particle(size_t i)
    {
        ManagedParticleRecord record{};
        EXPECT_EQ(system->GetParticles(&record, 1, int64_t(i)), 1u);
        return record;
    }
    // The particle frame with its force hand-over, as the player loop runs them.
    void Frame()
    {
        times.time += kFrame;
        times.deltaTime = times.unscaledDeltaTime = kFrame;
        times.maximumParticleDeltaTime = 1.0f;
        ParticleSystemBeginUpdateAll(times);
        ParticleSystemFlushColliderContacts();
        ParticleSystemEndUpdateAll();
    }
    // A static ground whose top is y = 0.
    GameObject& MakeGround2D()
    {
        GameObject& ground = *CreateGameObject("Ground", {"Transform"});
        ground.GetTransform()->SetPosition(Vector3f(0, -0.5f, 0));
        core::string error;
        static_cast<BoxCollider2D*>(AddComponent(ground, TypeOf<BoxCollider2D>(), nullptr, error))->SetSize(Vector2f(10, 1));
        return ground;
    }
    // An emitter at (x, 1, 0) pouring 100 particles a second of size 0.2 that fall under gravity
    // and collide with the world.
    ParticleSystem& MakeFountain(int mode, int quality, uint32_t seed, float x)
    {
        GameObject& owner = *CreateGameObject("Fountain", {"Transform"});
        owner.GetTransform()->SetPosition(Vector3f(x, 1, 0));
        ParticleSystem& made = *static_cast<ParticleSystem*>(AddComponentUnchecked(owner, TypeOf<ParticleSystem>()));
        ParticleSystemReadOnlyState& settings = made.GetReadOnlyState();
        settings.autoRandomSeed = false;
        settings.randomSeed = seed;
        settings.moveWithTransform = kSimulationSpaceWorld;
        ParticleSystemModules& modules = made.GetModules();
        modules.emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 100.0f);
        modules.initial.startSpeed.Reset(kMinMaxCurveTwoScalars, 2.0f);
        modules.initial.startSize.Reset(kMinMaxCurveScalar, 0.2f);
        modules.initial.startLifetime.Reset(kMinMaxCurveScalar, 1.0f);
        modules.initial.gravityModifier.Reset(kMinMaxCurveScalar, 1.0f);
        modules.shape.enabled = false;
        CollisionModule& collision = modules.collision;
        collision.enabled = true;
        collision.type = 1;
        collision.collisionMode = mode;
        collision.quality = quality;
        made.Stop(0);
        made.Play();
        return made;
    }
    GameObject& MakeBox3D(const Vector3f& position, const Vector3f& scale, bool withBody)
    {
        GameObject& box = *CreateGameObject("Box", {"Transform"});
        box.GetTransform()->SetPosition(position);
        box.GetTransform()->SetLocalScale(scale);
        core::string error;
        if (withBody)
            AddComponent(box, TypeOf<Rigidbody>(), nullptr, error);
        AddComponent(box, TypeOf<BoxCollider>(), nullptr, error);
        return box;
    }

    TimeManager* m_Time = nullptr;
    Physics2DSettings* m_Settings2D = nullptr;
    PhysicsManager* m_Manager3D = nullptr;
    ParticleSystem* system = nullptr;
    ParticleFrameTimes times;
};

TEST_F(ParticleWorldTest, ParticlesBounceOffA2DColliderAndRecordIt)
{
    GameObject& ground = MakeGround2D();
    system->GetModules().collision.collisionMode = 1;
    Drop(1, 0.15f, 3.0f); // moves to 0.05 in the frame; its radius 0.1 touches the ground at 0.1
    Frame();
    const ManagedParticleRecord after = Particle(0);
    EXPECT_NEAR(after.velocity.y, 3.0f, 1e-4f);
    EXPECT_GE(after.position.y, 0.1f);
    const dynamic_array<ParticleCollisionEvent>& events = system->GetParticles().collisionEvents;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].instanceID, ground.QueryComponent<BoxCollider2D>()->GetInstanceID());
    EXPECT_NEAR(events[0].normal.y, 1.0f, 1e-5f);
}

// The end stage runs the collision first: the trigger and the trail see the particle where the
// collision left it, and birth sub-emitters come last.
TEST_F(ParticleWorldTest, TheEndStageWorksOnWhereTheCollisionLeftTheParticle)
{
    GameObject& ground = MakeGround2D();
    ParticleSystemModules& modules = system->GetModules();
    modules.collision.collisionMode = 1;
    modules.collision.dampen.Reset(kMinMaxCurveScalar, 1.0f); // stopped on the ground
    TriggerModule& trigger = modules.trigger;
    trigger.enabled = true;
    trigger.radiusScale = 0.0001f;
    trigger.collisionShapes[0] = PPtr<Reder::Component>(ground.QueryComponent<BoxCollider2D>());
    modules.trail.enabled = true;
    modules.trail.minVertexDistance = 0.0f;
    Drop(1, 0.15f, 9.0f); // would end the frame at -0.15, inside the ground and the trigger
    Frame();
    ASSERT_EQ(system->GetParticleCount(), 1u);
    EXPECT_LT(system->GetParticles().agePercent[0], 100.0f) << "the trigger's inside kill saw the particle inside";
    const ManagedParticleRecord after = Particle(0);
    EXPECT_GE(after.position.y, 0.09f);
    const TrailHistory& trail = system->GetParticles().trailHistory;
    ASSERT_GT(trail.GetPointCount(0), 0);
    EXPECT_NEAR(trail.GetPoint(0, trail.GetPointCount(0) - 1).position.y, after.position.y, 1e-5f);

    // A particle the collision kills emits nothing more from its birth sub-emitter.
    trigger.enabled = false;
    modules.collision.lifetimeLoss.Reset(kMinMaxCurveScalar, 1.0f);
    GameObject& childOwner = *CreateGameObject("Child", {"Transform"});
    ParticleSystem& child = *static_cast<ParticleSystem*>(AddComponentUnchecked(childOwner, TypeOf<ParticleSystem>()));
    child.GetReadOnlyState().playOnAwake = false;
    child.GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 300.0f);
    modules.sub.enabled = true;
    modules.sub.subEmitters.push_back(SubEmitterData{child.GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    Drop(2, 0.15f, 9.0f);
    system->GetParticles().position[1][1] = 5.0f; // far above the ground
    Frame();
    EXPECT_GT(child.GetParticleCount(), 0u) << "the living particle emits";
    EXPECT_LE(child.GetParticleCount(), 12u) << "only the living particle emits";
}

TEST_F(ParticleWorldTest, AtMediumQualityNoParticleFallsThroughTheGroundWhileFewCastRays)
{
    // 2D and 3D grounds alike: the cache serves the particles the budget leaves without a ray.
    for (int mode : {1, 0})
    {
        SCOPED_TRACE(mode);
        GameObject& ground = mode == 1 ? MakeGround2D() : MakeBox3D(Vector3f(0, -0.5f, 0), Vector3f(10, 1, 10), false);
        CollisionModule& collision = system->GetModules().collision;
        collision.collisionMode = mode;
        collision.quality = 1;
        GetParticleSystemManager().raycastBudget = 4;
        Drop(16, 0.5f, 3.0f);
        for (int frame = 0; frame < 15; ++frame)
            Frame();
        ASSERT_NE(collision.GetActiveCache(), nullptr);
        EXPECT_GT(collision.GetActiveCache()->GetUsedCount(), 0u);
        for (size_t i = 0; i < 16; ++i)
        {
            const ManagedParticleRecord particle = Particle(i);
            EXPECT_GT(particle.position.y, 0.0f) << i;
            EXPECT_GT(particle.velocity.y, 0.0f) << i;
        }
        DestroyObjectHighLevel(&ground);
    }
}

TEST_F(ParticleWorldTest, ParticlesBounceOffA3DColliderAndPushAMovingBody)
{
    MakeBox3D(Vector3f(0, -0.5f, 0), Vector3f(10, 1, 10), false);
    GameObject& crate = MakeBox3D(Vector3f(20, -0.5f, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *crate.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    CollisionModule& collision = system->GetModules().collision;
    collision.colliderForce = 50.0f;
    Drop(2, 0.15f, 3.0f);
    system->GetParticles().position[0][1] = 20.0f; // over the crate
    Frame();
    for (size_t i = 0; i < 2; ++i)
    {
        const ManagedParticleRecord after = Particle(i);
        EXPECT_NEAR(after.velocity.y, 3.0f, 1e-3f) << i;
        EXPECT_GE(after.position.y, 0.09f) << i;
    }
    EXPECT_TRUE(system->GetState().colliderForces.empty()) << "handed to 3D physics after the frame";
    m_Manager3D->Simulate(m_Manager3D->GetDefaultPhysicsSceneHandle(), 1.0f / 60.0f);
    EXPECT_LT(body.GetVelocity().y, 0.0f) << "the static ground takes no push, the crate is pushed down";
}

TEST_F(ParticleWorldTest, AnEmitterUnderA3DBodyTakesItsVelocityUnlessTheBodyIsKinematic)
{
    GameObject& crate = MakeBox3D(Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *crate.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity(Vector3f(0, 0, 4));
    system->GetGameObjectPtr()->GetTransform()->SetParent(crate.GetTransform());
    system->GetReadOnlyState().useRigidbodyForVelocity = true;
    Frame();
    EXPECT_TRUE(system->GetState().hasRigidbodyVelocity);
    EXPECT_FLOAT_EQ(system->GetState().emitterVelocity.z, 4.0f);

    body.SetIsKinematic(true);
    Frame();
    EXPECT_FALSE(system->GetState().hasRigidbodyVelocity) << "no 2D body to fall back on";
    EXPECT_FLOAT_EQ(system->GetState().emitterVelocity.z, 0.0f);
}

TEST_F(ParticleWorldTest, WorkerThreadsCollideAsTheSynchronousExecutorDoes)
{
    MakeGround2D();
    MakeBox3D(Vector3f(0, -0.5f, 0), Vector3f(10, 1, 10), false);
    GetParticleSystemManager().raycastBudget = 64;
    auto run = [this](int workers) {
        ShutdownJobQueues();
        if (workers == 0)
            InitializeSynchronousJobQueues();
        else
            InitializeJobQueuesWithWorkers(workers);
        std::vector<ParticleSystem*> fountains;
        for (uint32_t i = 0; i < 8; ++i)
            fountains.push_back(&MakeFountain(int(i % 2), int(i / 4), 100 + i, -3.5f + float(i)));
        for (int frame = 0; frame < 30; ++frame)
            Frame();
        std::vector<float> heights;
        for (ParticleSystem* fountain : fountains)
        {
            const ParticleFloatArray& y = fountain->GetParticles().position[1];
            heights.insert(heights.end(), y.begin(), y.end());
            DestroyObjectHighLevel(fountain->GetGameObjectPtr());
        }
        return heights;
    };
    const std::vector<float> synchronous = run(0);
    const std::vector<float> threaded = run(3);
    ShutdownJobQueues();
    InitializeSynchronousJobQueues();
    ASSERT_GT(synchronous.size(), 400u);
    EXPECT_EQ(synchronous, threaded);
    EXPECT_GT(*std::min_element(synchronous.begin(), synchronous.end()), 0.0f) << "nothing fell through the grounds";
}
} // namespace
