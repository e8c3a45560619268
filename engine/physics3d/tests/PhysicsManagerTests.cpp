#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/physics2d/tests/StoredData2D.h"
#include "engine/physics3d/MeshCooking.h"
#include "engine/physics3d/tests/Physics3DFixture.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTree.h"

namespace
{
// Settings as version 1 stored them: the trigger switch under its old name, too few matrix rows.
struct PhysicsManagerVersion1
{
    int32_t m_DefaultSolverIterations = 0;
    int32_t m_DefaultSolverVelocityIterations = 1000;
    bool m_RaycastsHitTriggers = false;
    dynamic_array<uint32_t> m_LayerCollisionMatrix{kMemTempAlloc};
    static const char* GetTypeString() { return "PhysicsManager"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_DefaultSolverIterations, "m_DefaultSolverIterations");
        transfer.Transfer(m_DefaultSolverVelocityIterations, "m_DefaultSolverVelocityIterations");
        transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
        transfer.Align();
        TransferArray(transfer, m_LayerCollisionMatrix, "m_LayerCollisionMatrix", sizeof(uint32_t));
    }
};
// The stored switches that shape a new kit scene, away from their defaults.
struct PhysicsManagerSceneSwitches
{
    bool m_EnableAdaptiveForce = true;
    int32_t m_FrictionType = 2;
    bool m_EnableUnifiedHeightmaps = false;
    static const char* GetTypeString() { return "PhysicsManager"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(10);
        transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
        transfer.Align();
        transfer.Transfer(m_FrictionType, "m_FrictionType");
        transfer.Transfer(m_EnableUnifiedHeightmaps, "m_EnableUnifiedHeightmaps");
    }
};
} // namespace

TEST_F(PhysicsManagerTest, TheManagerHoldsAFastCookerAndNoneWithoutAFoundation)
{
    ASSERT_NE(m_Manager->GetFastCooker(), nullptr);
    EXPECT_EQ(m_Manager->GetFastCooker()->getParams().meshCookingHint, physx::PxMeshCookingHint::eCOOKING_PERFORMANCE);
    LogCapture log;
    EXPECT_EQ(CreateFastCooker(nullptr), nullptr);
    EXPECT_TRUE(log.HasMessage("Could not initialize FastCooker because PxFoundation is null."));
}

TEST_F(PhysicsManagerTest, SimulateRefusesABadHandleAZeroStepAndANestedCall)
{
    physx::PxRigidDynamic* ball = AddBall(DefaultScene());
    LogCapture log;
    m_Manager->Simulate(m_Manager->GetDefaultPhysicsSceneHandle(), 0.0f);
    EXPECT_TRUE(log.HasMessage("Physics.Simulate(...) was called with a negative time. This is not supported therefore the simulation was not run."));
    m_Manager->Simulate(1234, 0.02f);
    EXPECT_TRUE(log.HasMessage("Physics.Simulate(...) was called with an invalid scene handle therefore the simulation was not run."));
    DefaultScene().simulating = true;
    m_Manager->Simulate(m_Manager->GetDefaultPhysicsSceneHandle(), 0.02f);
    DefaultScene().simulating = false;
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_FLOAT_EQ(ball->getGlobalPose().p.y, 10.0f);

    m_Manager->Simulate(m_Manager->GetDefaultPhysicsSceneHandle(), 0.02f);
    EXPECT_LT(ball->getGlobalPose().p.y, 10.0f);
    // The step ended with its completion task, run by the kit and no longer referenced.
    const CompletionTask& completion = GetPhysXObjects().completion;
    EXPECT_TRUE(completion.IsDone());
    EXPECT_EQ(completion.GetScene(), DefaultScene().scene);
    EXPECT_EQ(completion.getReference(), 0);
    EXPECT_STREQ(completion.getName(), "Completion Task");
    ball->release();
}

TEST_F(PhysicsManagerTest, WithAutoSimulationOffTheFixedStepDoesNotSimulate)
{
    physx::PxRigidDynamic* ball = AddBall(DefaultScene());
    m_Manager->SetAutoSimulation(false);
    m_Manager->FixedUpdate(0.02f);
    EXPECT_FLOAT_EQ(ball->getGlobalPose().p.y, 10.0f);
    m_Manager->SetAutoSimulation(true);
    m_Manager->FixedUpdate(0.02f);
    EXPECT_LT(ball->getGlobalPose().p.y, 10.0f);
    ball->release();
}

TEST_F(PhysicsManagerTest, LayerNumbersOutOfRangeAreAnErrorAndCollide)
{
    LogCapture log;
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(3, 32));
    EXPECT_TRUE(log.HasMessage("layer numbers must be between 0 and 31"));
    m_Manager->IgnoreLayerCollision(3, 5, true);
    EXPECT_TRUE(m_Manager->GetIgnoreCollision(5, 3));
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(3, 4));
}

// The default material's reference is stored second, so the following settings are read at
// their own places.
TEST_F(PhysicsManagerTest, TheDefaultMaterialIsStoredAfterGravity)
{
    TypeTree tree;
    BuildRunningTypeTree(*m_Manager, tree, 0);
    std::vector<std::pair<std::string, std::string>> fields;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsEnd() && fields.size() < 3; field = field.NextSibling())
        fields.emplace_back(field.Name(), field.TypeName());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"m_Gravity", "Vector3f"}, {"m_DefaultMaterial", "PPtr<PhysicMaterial>"}, {"m_BounceThreshold", "float"}};
    EXPECT_EQ(fields, expected);
    // The cloth toggle is kept in the file but hidden from editing, like the other stored-only fields.
    const TypeTreeIterator toggle = tree.Root().FindChildByPath("m_ClothInterCollisionSettingsToggle");
    ASSERT_FALSE(toggle.IsEnd());
    EXPECT_EQ(toggle.GetNode().metaFlags & 0x800000u, 0x800000u);
}

TEST_F(PhysicsManagerTest, OldDataIsReadAndRepaired)
{
    PhysicsManagerVersion1 stored;
    stored.m_LayerCollisionMatrix.push_back(0x1u);
    ReadOlderLayout(*m_Manager, stored);
    EXPECT_EQ(m_Manager->GetDefaultSolverIterations(), 1);
    EXPECT_EQ(m_Manager->GetDefaultSolverVelocityIterations(), 255);
    EXPECT_FALSE(m_Manager->GetQueriesHitTriggers());
    // A short matrix is completed with colliding rows instead of being read past its end.
    ASSERT_EQ(m_Manager->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_TRUE(m_Manager->GetIgnoreCollision(0, 1));
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(31, 1));

    stored.m_DefaultSolverIterations = 1000;
    stored.m_LayerCollisionMatrix.resize_initialized(40, 0u);
    ReadOlderLayout(*m_Manager, stored);
    EXPECT_EQ(m_Manager->GetDefaultSolverIterations(), 255);
    EXPECT_EQ(m_Manager->GetLayerCollisionMatrix().size(), 32u);
}

TEST_F(PhysicsManagerTest, KitMessagesAreFilteredAndCut)
{
    LogCapture log;
    ErrorStream& errors = GetPhysXObjects().errors;
    errors.reportError(physx::PxErrorCode::ePERF_WARNING, "slow", "f.cpp", 1);
    errors.reportError(physx::PxErrorCode::eDEBUG_WARNING, "debug", "f.cpp", 1);
    EXPECT_EQ(log.Count(), 0u);
    const std::string longMessage(12000, 'x');
    errors.reportError(physx::PxErrorCode::eINVALID_PARAMETER, longMessage.c_str(), "f.cpp", 1);
    const std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].size(), 10239u);
    EXPECT_EQ(messages[0].rfind("[Physics.PhysX] xxx", 0), 0u);
}

TEST_F(PhysicsManagerTest, SceneSettingsGiveRegionsAndKinematicPairs)
{
    m_Manager->SetBroadphaseType(1);
    m_Manager->SetWorldSubdivisions(8);
    m_Manager->SetContactPairsMode(3);
    const PhysicsSceneHandle handle = m_Manager->CreatePhysicsScene();
    PhysicsScene& scene = *PhysicsManager::GetPhysicsScene(handle);
    EXPECT_EQ(scene.scene->getNbBroadPhaseRegions(), 64u);
    EXPECT_TRUE(scene.scene->getFlags().isSet(physx::PxSceneFlag::eENABLE_KINEMATIC_PAIRS));
    EXPECT_TRUE(scene.scene->getFlags().isSet(physx::PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS));
    m_Manager->ReleasePhysicsScene(handle);
    EXPECT_EQ(PhysicsManager::GetPhysicsScene(handle), nullptr);

    m_Manager->SetBroadphaseType(0);
    const PhysicsSceneHandle plain = m_Manager->CreatePhysicsScene();
    physx::PxScene& kit = *PhysicsManager::GetPhysicsScene(plain)->scene;
    EXPECT_EQ(kit.getNbBroadPhaseRegions(), 0u);
    EXPECT_TRUE(kit.getFlags().isSet(physx::PxSceneFlag::eENABLE_PCM));
    EXPECT_TRUE(kit.getFlags().isSet(physx::PxSceneFlag::eENABLE_TRIGGER_PAIR_REPORTS));
    EXPECT_FALSE(kit.getFlags().isSet(physx::PxSceneFlag::eADAPTIVE_FORCE));
    EXPECT_EQ(kit.getFrictionType(), physx::PxFrictionType::ePATCH);
    m_Manager->ReleasePhysicsScene(plain);

    PhysicsManagerSceneSwitches switches;
    ReadOlderLayout(*m_Manager, switches);
    const PhysicsSceneHandle switched = m_Manager->CreatePhysicsScene();
    physx::PxScene& other = *PhysicsManager::GetPhysicsScene(switched)->scene;
    EXPECT_TRUE(other.getFlags().isSet(physx::PxSceneFlag::eADAPTIVE_FORCE));
    EXPECT_EQ(other.getFrictionType(), physx::PxFrictionType::eTWO_DIRECTIONAL);
    m_Manager->ReleasePhysicsScene(switched);
}

TEST_F(PhysicsManagerTest, TheFilterSuppressesMeshPairsIgnoredLayersAndSetsReportFlags)
{
    using namespace physx;
    struct Case
    {
        PxU32 word2A, word2B;
        int layerA, layerB;
        bool triggerA;
        bool suppressed;
        PxU16 flags;
    };
    m_Manager->IgnoreLayerCollision(4, 6, true);
    const Case cases[] = {
        {kFilterMeshGeometry, kFilterMeshGeometry, 0, 0, false, true, 0},
        {kFilterMeshGeometry, 0, 0, 0, false, false, PxPairFlag::eCONTACT_DEFAULT},
        {0, kFilterNoCollisionDetection, 0, 0, false, true, 0},
        {0, 0, 4, 6, false, true, 0},
        {0, 0, 0, 0, true, false, PxPairFlag::eTRIGGER_DEFAULT},
        // A dynamic continuous body against a static one adds continuous detection.
        {kFilterDynamicActor | 4, kFilterStaticActor, 0, 0, false, false, PxPairFlag::eCONTACT_DEFAULT | PxPairFlag::eDETECT_CCD_CONTACT},
    };
    for (const Case& c : cases)
    {
        PxFilterData a, b;
        a.word0 = static_cast<PxU32>(c.layerA) | 0x21400;
        b.word0 = static_cast<PxU32>(c.layerB);
        a.word2 = c.word2A;
        b.word2 = c.word2B;
        PxPairFlags flags;
        const PxFilterFlags result = PhysicsFilterShader(c.triggerA ? PxFilterObjectFlag::eTRIGGER : 0, a, 0, b, flags, nullptr, 0);
        EXPECT_EQ(result.isSet(PxFilterFlag::eSUPPRESS), c.suppressed) << c.word2A << " " << c.word2B << " " << c.layerA;
        if (!c.suppressed)
        {
            EXPECT_EQ(flags.bits, static_cast<PxU16>(c.flags | 0x214)) << c.word2A << " " << c.word2B;
        }
    }
}

TEST_F(PhysicsManagerTest, AfterASceneUnloadEmptyKitScenesAreMadeAgainWithTheSettings)
{
    ASSERT_FALSE(DefaultScene().scene->getFlags().isSet(physx::PxSceneFlag::eENABLE_KINEMATIC_PAIRS));
    m_Manager->SetContactPairsMode(3);
    GetGlobalCallbacks().sceneUnloaded.InvokeCallbacks(1);
    EXPECT_TRUE(DefaultScene().scene->getFlags().isSet(physx::PxSceneFlag::eENABLE_KINEMATIC_PAIRS)) << "it held no actor: made again";
    physx::PxRigidDynamic* ball = AddBall(DefaultScene());
    m_Manager->SetContactPairsMode(0);
    GetGlobalCallbacks().sceneUnloaded.InvokeCallbacks(1);
    EXPECT_TRUE(DefaultScene().scene->getFlags().isSet(physx::PxSceneFlag::eENABLE_KINEMATIC_PAIRS)) << "a scene with actors stays";
    EXPECT_EQ(DefaultScene().scene->getNbActors(), 1u);
    ball->release();
}
