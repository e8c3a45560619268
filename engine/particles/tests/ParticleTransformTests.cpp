#include <gtest/gtest.h>
#include <cstdlib>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/particles/ParticleModuleSpace.h"
#include "engine/particles/ParticleSharedBlock.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/particles/tests/ParticleFrameFixture.h"
#include "engine/physics2d/IPhysics2D.h"

namespace
{
class ParticleTransformTest : public ParticleFrameTest
{
protected:
    Transform& TransformOf(ParticleSystem& s) { return *s.GetGameObjectPtr()->QueryComponent<Transform>(); }

    // A system whose only source of motion is its start speed along z, in local space.
    void EmitSteadily(ParticleSystem& s)
    {
        s.GetReadOnlyState().looping = false;
        s.GetReadOnlyState().lengthInSec = 5.0f;
        s.GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 2.0f);
        s.GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 3.0f);
        s.GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 10.0f);
    }
};

TEST_F(ParticleTransformTest, TheScalingModeDecidesWhereTheHierarchyScaleGoes)
{
    ParticleSystem* parent = MakeSystem();
    TransformOf(*parent).SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    Transform& own = TransformOf(*system);
    own.SetParent(&TransformOf(*parent));
    own.SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    struct Case
    {
        int32_t mode;
        float matrixScale, particleScale, shapeScale;
    };
    for (const Case& c : {Case{kScalingHierarchy, 6.0f, 6.0f, 1.0f}, Case{kScalingLocal, 3.0f, 3.0f, 1.0f}, Case{kScalingShape, 1.0f, 1.0f, 6.0f}})
    {
        system->GetReadOnlyState().scalingMode = c.mode;
        system->UpdateTransforms();
        const ParticleSystemState& state = system->GetState();
        EXPECT_NEAR(Magnitude(state.emitterMatrix.GetAxisX()), c.matrixScale, 1e-5f) << c.mode;
        EXPECT_NEAR(state.localScale.y, c.particleScale, 1e-5f) << c.mode;
        EXPECT_NEAR(state.emitterScale.z, c.shapeScale, 1e-5f) << c.mode;
        EXPECT_NEAR(state.inverseMatrix.MultiplyPoint3(state.emitterMatrix.MultiplyPoint3(Vector3f(1, 2, 3))).z, 3.0f, 1e-5f);
    }
}

TEST_F(ParticleTransformTest, ACustomSpaceDrivesTheEmitterAndTheSimulationMatrix)
{
    ParticleSystem* space = MakeSystem();
    TransformOf(*space).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    TransformOf(*system).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    system->GetReadOnlyState().moveWithTransform = kSimulationSpaceCustom;
    system->GetReadOnlyState().moveWithCustomTransform = PPtr<Transform>(&TransformOf(*space));
    EXPECT_EQ(system->GetSimulationTransform(), kParticleTransformCustom);
    system->UpdateTransforms();
    const ParticleSystemState& state = system->GetState();
    EXPECT_FLOAT_EQ(state.emitterMatrix.GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(state.simulationMatrix.GetPosition().x, -9.0f);
    EXPECT_FLOAT_EQ(state.inverseMatrix.GetPosition().x, -10.0f);

    // A world-space module's vector reaches the particles in the custom space: turned by the
    // custom transform's inverse, whatever the system's own transform does.
    TransformOf(*space).SetRotation(Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f));
    TransformOf(*system).SetRotation(Quaternionf(0.70710677f, 0.0f, 0.0f, 0.70710677f));
    system->UpdateTransforms();
    const Vector3f down = ModuleSpaceRotation(state, false, true).MultiplyVector3(Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_NEAR(down.x, -1.0f, 1e-5f);
    EXPECT_NEAR(down.y, 0.0f, 1e-5f);
    EXPECT_NEAR(down.z, 0.0f, 1e-5f);

    // Without a custom transform the system's own drives it.
    system->GetReadOnlyState().moveWithCustomTransform = PPtr<Transform>();
    EXPECT_EQ(system->GetSimulationTransform(), kParticleTransformOwn);
}

TEST_F(ParticleTransformTest, ASystemEmittingFromARendererMovesWithThatRenderer)
{
    ParticleSystem* source = MakeSystem();
    TransformOf(*source).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    TransformOf(*system).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    ShapeModule& shape = system->GetModules().shape;
    shape.enabled = true;
    const InstanceID renderer = TransformOf(*source).GetInstanceID();
    shape.m_MeshRenderer.id = shape.m_SkinnedMeshRenderer.id = shape.m_SpriteRenderer.id = renderer;
    for (const int32_t type : {int32_t(kShapeMeshRenderer), int32_t(kShapeSkinnedMeshRenderer), int32_t(kShapeSpriteRenderer)})
    {
        shape.type = type;
        EXPECT_EQ(system->GetSimulationTransform(), kParticleTransformShapeSource) << type;
        system->UpdateTransforms();
        EXPECT_FLOAT_EQ(system->GetState().emitterMatrix.GetPosition().x, 10.0f) << type;
    }
    // Moved, the renderer takes the system along at the next transform refresh.
    system->Play();
    TransformOf(*source).SetPosition(Vector3f(20.0f, 0.0f, 0.0f));
    ParticleSystem::UpdateAllTransforms(false);
    EXPECT_FLOAT_EQ(system->GetState().emitterMatrix.GetPosition().x, 20.0f);

    // A renderer that is gone, or another shape, leaves the system's own transform.
    shape.m_SpriteRenderer.id = 0;
    system->UpdateTransforms();
    EXPECT_FLOAT_EQ(system->GetState().emitterMatrix.GetPosition().x, 1.0f);
    shape.type = kShapeMesh;
    EXPECT_EQ(system->GetSimulationTransform(), kParticleTransformOwn);
}

TEST_F(ParticleTransformTest, ModuleSpacesBringVectorsBetweenTheModuleAndTheSimulation)
{
    ParticleSystemState state;
    state.emitterMatrix.SetTRS(Vector3f(4.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f), Vector3f(1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(Matrix4x4f::InvertAffine(state.emitterMatrix, state.inverseMatrix));
    state.localScale = Vector3f(2.0f, 2.0f, 2.0f);
    const Vector3f x(1.0f, 0.0f, 0.0f);
    struct Case
    {
        bool systemWorld, moduleWorld;
        Vector3f expected;
        bool needed;
    };
    const Case cases[] = {
        {false, false, Vector3f(1.0f, 0.0f, 0.0f), false},
        {true, true, Vector3f(2.0f, 0.0f, 0.0f), false},
        {true, false, Vector3f(0.0f, 1.0f, 0.0f), true},
        {false, true, Vector3f(0.0f, -2.0f, 0.0f), true},
    };
    for (const Case& c : cases)
    {
        const Vector3f v = ModuleSpaceRotation(state, c.systemWorld, c.moduleWorld).MultiplyVector3(x);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(v[k], c.expected[k], 1e-6f) << c.systemWorld << c.moduleWorld << k;
        const ModuleSpacePair4x4 pair = ModuleSpaceTransformPair(state, c.systemWorld, c.moduleWorld);
        EXPECT_EQ(pair.needed, c.needed);
        const Vector3f back = pair.fromModule.MultiplyPoint3(pair.toModule.MultiplyPoint3(Vector3f(1, 2, 3)));
        EXPECT_NEAR(back.y, 2.0f, 1e-5f);
        EXPECT_EQ(ModuleSpaceRotationPair(state, c.systemWorld, c.moduleWorld).needed, c.needed);
    }
}

struct SharedCurves : ParticleSharedBlock
{
    explicit SharedCurves(MemLabelId label) : ParticleSharedBlock(label), curve(label), entries(label) {}
    SharedCurves(const SharedCurves& other) = default;
    MinMaxCurve curve;
    dynamic_array<uint32_t> entries;
};

TEST_F(ParticleTransformTest, MakeUniqueCopiesOnlyABlockThatOthersHold)
{
    SharedCurves* block = REDER_NEW(SharedCurves, kMemParticles)(kMemParticles);
    block->curve.Reset(kMinMaxCurveScalar, 3.0f);
    block->entries.push_back(7);
    EXPECT_EQ(MakeUnique(block), block);

    block->AddRef();
    SharedCurves* copy = MakeUnique(block);
    ASSERT_NE(copy, block);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(block->GetRefCount(), 1);
    copy->curve.Reset(kMinMaxCurveScalar, 5.0f);
    copy->entries[0] = 8;
    EXPECT_EQ(block->curve.GetScalar(), 3.0f);
    EXPECT_EQ(block->entries[0], 7u);
    ReleaseSharedBlock(copy);
    ReleaseSharedBlock(block);
}

TEST_F(ParticleTransformTest, AProceduralRestartMatchesTheSteppedOneInClosedForm)
{
    ParticleSystem* stepped = MakeSystem();
    EmitSteadily(*system);
    EmitSteadily(*stepped);
    // The trigger module keeps the second system off the procedural path, and changes nothing else.
    stepped->GetModules().trigger.enabled = true;
    system->Simulate(kParticleStepFixed | 2u, 1.0f);
    stepped->Simulate(kParticleStepFixed | 2u, 1.0f);
    ASSERT_TRUE(system->GetState().procedural);
    ASSERT_FALSE(stepped->GetState().procedural);
    ASSERT_GT(system->GetParticleCount(), 5u);
    ASSERT_EQ(system->GetParticleCount(), stepped->GetParticleCount());
    // Seeds differ: a recorded batch draws each group's lifetime before its seed.
    for (size_t i = 0; i < system->GetParticleCount(); ++i)
    {
        EXPECT_NEAR(system->GetParticles().position[2][i], stepped->GetParticles().position[2][i], 1e-4f) << i;
        EXPECT_NEAR(system->GetParticles().agePercent[i], stepped->GetParticles().agePercent[i], 1e-3f) << i;
    }
    EXPECT_TRUE(system->GetState().pendingEmissions.empty());
}

TEST_F(ParticleTransformTest, ProceduralBoundsComeFromTheSettingsAndOthersFromTheParticles)
{
    EmitSteadily(*system);
    system->GetModules().initial.gravityModifier.Reset(kMinMaxCurveScalar, 1.0f);
    system->Play();
    // Speed 3 for 2 s along z, a fall of 9.81 · 2² / 2, padded by the size of 1.
    const ParticleSystemState& state = system->GetState();
    EXPECT_NEAR(state.boundsMax.z, 7.0f, 1e-4f);
    EXPECT_NEAR(state.boundsMin.y, -19.62f - 1.0f, 1e-3f);
    EXPECT_NEAR(state.boundsMax.x, 1.0f, 1e-6f);

    system->Stop(0);
    system->EmitParticlesExternal(1);
    ASSERT_TRUE(state.nonProceduralEvent);
    Frame(0.5f);
    const float z = system->GetParticles().position[2][0];
    EXPECT_NEAR(state.boundsMax.z, z + 1.0f, 1e-5f);
    Vector3f center, extent;
    TransformOf(*system).SetPosition(Vector3f(0.0f, 4.0f, 0.0f));
    system->UpdateTransforms();
    system->GetWorldBounds(center, extent);
    EXPECT_NEAR(center.y, 4.0f + (state.boundsMin.y + state.boundsMax.y) * 0.5f, 1e-5f);
    EXPECT_NEAR(extent.x, 1.0f, 1e-5f);
}

TEST_F(ParticleTransformTest, PlayingSystemsHearTransformChangesUntilTheyFinish)
{
    system->SetTransformInterest(false);
    EXPECT_FALSE(system->HasTransformInterest());
    system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 0.2f);
    system->Play();
    EXPECT_TRUE(system->HasTransformInterest());
    EXPECT_NE(GetParticleSystemTRSInterestMask(), 0u);
    system->EmitParticlesExternal(1);
    system->Stop(1);
    Frame(0.1f);
    EXPECT_TRUE(system->HasTransformInterest());
    Frame(0.2f);
    EXPECT_FALSE(system->IsInManager());
    EXPECT_FALSE(system->HasTransformInterest());
    // A script's particles start it again, listening as a play does.
    system->EmitParticlesExternal(1);
    EXPECT_TRUE(system->HasTransformInterest());
}

TEST_F(ParticleTransformTest, ChangingTheChildrenOfAPlayingSystemCopiesPlayOnAwakeDown)
{
    ParticleSystem* child = MakeSystem();
    ParticleSystem* grandchild = MakeSystem();
    child->GetReadOnlyState().playOnAwake = true;
    grandchild->GetReadOnlyState().playOnAwake = true;
    TransformOf(*child).SetParent(&TransformOf(*system));
    system->Play();
    TransformOf(*grandchild).SetParent(&TransformOf(*child));
    EXPECT_FALSE(child->GetReadOnlyState().playOnAwake);
    EXPECT_FALSE(grandchild->GetReadOnlyState().playOnAwake);
}

TEST_F(ParticleTransformTest, ColliderForcesAreHandedOnOnceAfterTheFrame)
{
    system->Play();
    system->GetState().colliderForces.push_back(ParticleColliderForce{Vector3f(1, 0, 0), Vector3f(0, 0, 0), 5});
    // No 3D physics module yet: the forces are dropped, never kept for a later frame.
    ParticleSystemFlushColliderContacts();
    EXPECT_TRUE(system->GetState().colliderForces.empty());
}

TEST_F(ParticleTransformTest, TheModuleRegistersTheCompleteUpdateOnce)
{
    CallbackArray<>& completeUpdate = GetGlobalCallbacks().updateAllParticleSystems;
    InitializeParticleSystemModule();
    EXPECT_TRUE(completeUpdate.IsRegistered(&ParticleSystemCompleteUpdate));
    ParticleSystemAddGeometryFence(-1);
    CleanupParticleSystemModule();
    EXPECT_FALSE(completeUpdate.IsRegistered(&ParticleSystemCompleteUpdate));
    EXPECT_TRUE(GetParticleSystemManager().geometryFences.empty());
}
} // namespace

namespace
{
// The 2D physics module as far as emitters ask it: every GameObject rides a body moving at (3, 0).
class MovingBodyPhysics : public IPhysics2D
{
public:
    void AutoSimulate() override {}
    void InterpolatePoses() override {}
    Vector2f GetRigidbodyVelocity(const Rigidbody2D&) override { return Vector2f(3.0f, 0.0f); }
    bool IsRigidbodyKinematic(const Rigidbody2D&) override { return false; }
    void AutoSyncTransforms() override {}
    void SetAutoSyncTransforms(bool) override {}
    bool GetAutoSyncTransforms() override { return false; }
    PhysicsSceneHandle2D CreatePhysicsScene() override { return 0; }
    void DestroyPhysicsScene(PhysicsSceneHandle2D) override {}
    bool IsDefaultPhysicsScene(PhysicsSceneHandle2D) override { return true; }
    PhysicsSceneHandle2D GetDefaultPhysicsScene() override { return 0; }
    PhysicsSceneHandle2D GetPhysicsSceneHandle(const GameObject&) override { return 0; }
    PhysicsManager2D& GetPhysicsManager() override { std::abort(); }
    bool GetRayIntersection(PhysicsSceneHandle2D, const Ray&, int32_t, RaycastHit2D&, float) override { return false; }
    GameObject* GetCollisionGameObject(const RaycastHit2D&) override { return nullptr; }
    System::Object* CreateCollision2D(const ContactPair2D&) override { return nullptr; }
    void QueryParticleCollisions(PhysicsSceneHandle2D, float, const ParticlePacket2D*, int32_t, const ParticleCollisionSettings2D&,
                                 dynamic_array<ParticleCollision2D>&, dynamic_array<ParticleForce2D>&) override
    {
    }
    void TestParticleTriggers(ParticleTriggerPacket2D*, int32_t, Collider2D* const*, int32_t) override {}
    void ApplyParticleForces(const dynamic_array<ParticleForce2D>& forces) override { applied += forces.size(); }
    bool GetAttachedRigidbodyVelocity(const GameObject&, Vector2f& velocity, Vector3f& position) override
    {
        velocity = Vector2f(3.0f, 0.0f);
        position = Vector3f(0.0f, 0.0f, 0.0f);
        return true;
    }
    size_t applied = 0;
};

TEST_F(ParticleTransformTest, EmittersOnARigidbodyTakeItsVelocityAndHandItForces)
{
    MovingBodyPhysics physics;
    SetPhysicsManager2D(&physics);
    system->GetReadOnlyState().useRigidbodyForVelocity = true;
    system->Play();
    Frame(0.1f);
    EXPECT_FLOAT_EQ(system->GetState().emitterVelocity.x, 3.0f);
    system->GetReadOnlyState().useRigidbodyForVelocity = false;
    Frame(0.1f);
    EXPECT_EQ(system->GetState().emitterVelocity.x, 0.0f);

    // 2D collisions hand their forces to the 2D physics module.
    system->GetModules().collision.collisionMode = 1;
    system->GetState().colliderForces.push_back(ParticleColliderForce{Vector3f(1, 0, 0), Vector3f(0, 0, 0), 5});
    ParticleSystemFlushColliderContacts();
    EXPECT_EQ(physics.applied, 1u);
    EXPECT_TRUE(system->GetState().colliderForces.empty());
    SetPhysicsManager2D(nullptr);
}

TEST_F(ParticleTransformTest, WorldParticlesWithoutAShapeLeaveAlongTheTurnedEmitter)
{
    // A quarter turn about y points the emitter's z axis along world +x; the scale changes the
    // axis's length, not the particles' speed.
    EmitSteadily(*system);
    system->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    Transform& own = TransformOf(*system);
    own.SetLocalRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    own.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    system->Play();
    Frame(0.25f);
    const ParticleSystemParticles& particles = system->GetParticles();
    ASSERT_GT(particles.GetParticleCount(), 0u);
    for (size_t i = 0; i < particles.GetParticleCount(); ++i)
    {
        EXPECT_NEAR(particles.velocity[0][i], 3.0f, 1e-4f);
        EXPECT_NEAR(particles.velocity[2][i], 0.0f, 1e-4f);
    }
}
} // namespace
