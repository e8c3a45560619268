#include <cmath>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/physics3d/HingeJoint.h"
#include "engine/physics3d/tests/Physics3DFixture.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/materials/Material.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/shaders/Shader.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

using namespace physx;

namespace
{
constexpr float kRadians = 3.14159265358979f / 180.0f;
} // namespace

class HingeJointTest : public PhysicsManagerTest
{
protected:
    void RegisterMoreClasses() override
    {
        Renderer::RegisterClass("Core");
        Mesh::RegisterClass("Core");
        Shader::RegisterClass("Core");
        Material::RegisterClass("Core");
        MeshRenderer::RegisterClass("Core");
    }
    HingeJoint& AddHinge(GameObject& gameObject)
    {
        core::string error;
        auto* hinge = static_cast<HingeJoint*>(AddComponent(gameObject, TypeOf<HingeJoint>(), nullptr, error));
        EXPECT_NE(hinge, nullptr) << error.c_str();
        return *hinge;
    }
    static PxJointAngularLimitPair KitLimit(const HingeJoint& hinge)
    {
        PxJoint* joint = hinge.GetKitJoint();
        if (joint->getConcreteType() == PxJointConcreteType::eD6)
            return static_cast<PxD6Joint*>(joint)->getTwistLimit();
        return static_cast<PxRevoluteJoint*>(joint)->getLimit();
    }
    static void Actors(const HingeJoint& hinge, PxRigidActor*& actor0, PxRigidActor*& actor1) { hinge.GetKitJoint()->getActors(actor0, actor1); }
};

namespace
{
// Limits as older data stored them: two bounce values and no bounciness.
struct OlderJointLimits
{
    float min = -10, max = 20, minBounce = 0.3f, maxBounce = 0.7f, bounceMinVelocity = 0.5f, contactDistance = 1;

    static const char* GetTypeString() { return "JointLimits"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(minBounce, "minBounce");
        transfer.Transfer(maxBounce, "maxBounce");
        transfer.Transfer(bounceMinVelocity, "bounceMinVelocity");
        transfer.Transfer(contactDistance, "contactDistance");
    }
};

JointLimits ReadThroughTypeTree(OlderJointLimits stored)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetWriter().Init(&sink);
        stored.Transfer(transfer);
        transfer.GetWriter().Finish();
    }
    TypeTree tree;
    {
        TypeTreeBuildTransfer transfer(tree, 0, &stored, sizeof(stored));
        transfer.BeginTransfer("Base", OlderJointLimits::GetTypeString(), &stored, 0);
        stored.Transfer(transfer);
        transfer.EndTransfer();
    }
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    JointLimits limits;
    transfer.Transfer(limits, "Base");
    transfer.GetReader().End();
    return limits;
}

std::vector<std::string>& BreakLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

void RecordBreak(Object* receiver, int32_t, const MessageData& data)
{
    auto& component = *static_cast<ContactRecorder3D*>(receiver);
    const float force = *static_cast<const float*>(data.value);
    BreakLog().push_back(std::string(component.GetGameObject().GetName()) + (force > 0 ? " force" : " none"));
    if (component.onMessage != nullptr)
        component.onMessage(component);
}
} // namespace

TEST_F(HingeJointTest, LimitsTurnIntoTheKitsMirroredRadiansAndContactDistance)
{
    struct Case
    {
        JointLimits limits;
        float upper, lower, contactDistance;
    };
    const Case cases[] = {
        {{-30, 60, 0, 0.2f, 0}, 30 * kRadians, -60 * kRadians, 0.1f},
        {{-200, 0, 0, 0.2f, 0}, 177 * kRadians, 0, 0.1f},
        {{-30, 60, 0.5f, 0.2f, 0}, 30 * kRadians, -60 * kRadians, 1e-5f},
        {{-5, 5, 0, 0.2f, 0}, 5 * kRadians, -5 * kRadians, 0.49f * 10 * kRadians},
        {{-30, 60, 0, 0.2f, 2}, 30 * kRadians, -60 * kRadians, 2 * kRadians},
        {{0, 0, 0, 0.2f, 0}, 0, 0, 0},
    };
    for (bool spring : {false, true})
    {
        GameObject& door = MakeObject("Door", Vector3f(0, 1, 0), true, true);
        HingeJoint& hinge = AddHinge(door);
        hinge.SetUseSpring(spring);
        hinge.SetUseLimits(true);
        hinge.Create();
        for (const Case& c : cases)
        {
            hinge.SetLimits(c.limits);
            const PxJointAngularLimitPair pair = KitLimit(hinge);
            EXPECT_NEAR(pair.upper, c.upper, 1e-5f) << c.limits.min;
            EXPECT_NEAR(pair.lower, c.lower, 1e-5f) << c.limits.max;
            EXPECT_NEAR(pair.contactDistance, c.contactDistance, 1e-7f) << c.limits.min << " " << c.limits.contactDistance;
            EXPECT_EQ(pair.restitution, c.limits.bounciness);
            if (spring)
            {
                EXPECT_EQ(static_cast<PxD6Joint*>(hinge.GetKitJoint())->getMotion(PxD6Axis::eTWIST),
                          c.upper != c.lower ? PxD6Motion::eLIMITED : PxD6Motion::eLOCKED);
            }
        }
        DestroyObjectHighLevel(&door);
    }
}

TEST_F(HingeJointTest, ConsistencySwapsReversedLimitsAndClampsTheRest)
{
    const JointLimits sanitized = SanitizeJointLimits({60, -30, -1, NAN, INFINITY});
    EXPECT_EQ(sanitized.min, -30);
    EXPECT_EQ(sanitized.max, 60);
    EXPECT_EQ(sanitized.bounciness, 0);
    EXPECT_EQ(sanitized.bounceMinVelocity, 0);
    EXPECT_EQ(sanitized.contactDistance, 3.4028233e38f);
}

TEST_F(HingeJointTest, OlderStoredLimitsTakeTheLargerBounce)
{
    for (const auto& [minBounce, maxBounce] : {std::pair{0.3f, 0.7f}, std::pair{0.7f, 0.3f}})
    {
        OlderJointLimits stored;
        stored.minBounce = minBounce;
        stored.maxBounce = maxBounce;
        const JointLimits limits = ReadThroughTypeTree(stored);
        EXPECT_EQ(limits.bounciness, 0.7f);
        EXPECT_EQ(limits.min, -10);
        EXPECT_EQ(limits.max, 20);
        EXPECT_EQ(limits.bounceMinVelocity, 0.5f);
        EXPECT_EQ(limits.contactDistance, 1);
    }
}

// The stored form ends with the limits and the base joint's settings, in the order loading expects.
TEST_F(HingeJointTest, TheStoredFormEndsWithTheLimitsAndTheJointSettings)
{
    GameObject& door = MakeObject("Door", Vector3f(0, 1, 0), true, true);
    HingeJoint& hinge = AddHinge(door);
    hinge.SetLimits({-30, 60, 0.5f, 0.25f, 2});
    hinge.SetBreakForce(100);
    hinge.SetBreakTorque(200);
    hinge.SetEnableCollision(true);
    hinge.SetMassScale(3);
    hinge.SetConnectedMassScale(4);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetWriter().Init(&sink);
    hinge.BinaryWrite(transfer);
    transfer.GetWriter().Finish();
    ASSERT_GE(bytes.size(), 40u);
    float tail[10];
    std::memcpy(tail, bytes.data() + bytes.size() - 40, 40);
    const float limits[5] = {-30, 60, 0.5f, 0.25f, 2};
    EXPECT_EQ(std::memcmp(tail, limits, 20), 0);
    EXPECT_EQ(tail[5], 100);
    EXPECT_EQ(tail[6], 200);
    const uint8_t* switches = bytes.data() + bytes.size() - 12;
    EXPECT_EQ(switches[0], 1) << "collision";
    EXPECT_EQ(switches[1], 1) << "preprocessing";
    EXPECT_EQ(tail[8], 3);
    EXPECT_EQ(tail[9], 4);
}

TEST_F(HingeJointTest, ASpringWithoutAMotorBuildsTheSixAxisJointUntilTheNextCreate)
{
    GameObject& wheel = MakeObject("Wheel", Vector3f(0, 1, 0), true, true);
    HingeJoint& hinge = AddHinge(wheel);
    hinge.Create();
    EXPECT_EQ(hinge.GetKitJoint()->getConcreteType(), PxJointConcreteType::eREVOLUTE);
    hinge.SetUseSpring(true);
    hinge.SetSpring({10, 2, 90});
    hinge.Create();
    auto* d6 = static_cast<PxD6Joint*>(hinge.GetKitJoint());
    ASSERT_EQ(d6->getConcreteType(), PxJointConcreteType::eD6);
    EXPECT_EQ(d6->getDrive(PxD6Drive::eTWIST).stiffness, 10);
    EXPECT_EQ(d6->getMotion(PxD6Axis::eTWIST), PxD6Motion::eFREE);
    EXPECT_EQ(d6->getMotion(PxD6Axis::eX), PxD6Motion::eLOCKED);
    // Rotation about x by -90 degrees.
    EXPECT_NEAR(d6->getDrivePosition().q.x, -std::sqrt(0.5f), 1e-5f);
    hinge.SetUseMotor(true);
    EXPECT_EQ(hinge.GetKitJoint()->getConcreteType(), PxJointConcreteType::eD6);
    hinge.SetMotor({90, 5, 1});
    hinge.Create();
    auto* revolute = static_cast<PxRevoluteJoint*>(hinge.GetKitJoint());
    ASSERT_EQ(revolute->getConcreteType(), PxJointConcreteType::eREVOLUTE);
    EXPECT_NEAR(revolute->getDriveVelocity(), -90 * kRadians, 1e-5f);
    EXPECT_EQ(revolute->getDriveForceLimit(), 5);
    EXPECT_TRUE(revolute->getRevoluteJointFlags().isSet(PxRevoluteJointFlag::eDRIVE_ENABLED));
    EXPECT_TRUE(revolute->getRevoluteJointFlags().isSet(PxRevoluteJointFlag::eDRIVE_FREESPIN));
}

TEST_F(HingeJointTest, TheConnectedBodyIsNeverItselfAndAnInactiveOneLeavesTheWorld)
{
    GameObject& door = MakeObject("Door", Vector3f(0, 1, 0), true, true);
    GameObject& frame = MakeObject("Frame", Vector3f(1, 1, 0), true, true);
    HingeJoint& hinge = AddHinge(door);
    Rigidbody* own = door.QueryComponent<Rigidbody>();
    Rigidbody* other = frame.QueryComponent<Rigidbody>();
    hinge.SetConnectedBody(other->GetInstanceID());
    PxRigidActor* actor0 = nullptr;
    PxRigidActor* actor1 = nullptr;
    Actors(hinge, actor0, actor1);
    EXPECT_EQ(actor0, own->GetActor());
    EXPECT_EQ(actor1, other->GetActor());

    {
        LogCapture log;
        hinge.SetConnectedBody(own->GetInstanceID());
        EXPECT_TRUE(log.HasMessage("A joint can't connect the body to itself."));
    }
    EXPECT_EQ(hinge.GetConnectedBody(), other);
    Actors(hinge, actor0, actor1);
    EXPECT_EQ(actor1, other->GetActor());

    frame.Deactivate(kDeactivateNormal);
    hinge.Create();
    Actors(hinge, actor0, actor1);
    EXPECT_EQ(actor0, own->GetActor());
    EXPECT_EQ(actor1, nullptr);
    EXPECT_EQ(hinge.GetConnectedBody(), other);

    // A connected body destroyed under a live joint leaves it on the world.
    frame.ActivateAwakeRecursively(kDeactivateNormal);
    hinge.Create();
    DestroyObjectHighLevel(&frame);
    Step(3);
    Actors(hinge, actor0, actor1);
    EXPECT_EQ(actor1, nullptr);
    EXPECT_EQ(hinge.GetConnectedBody(), nullptr);
    hinge.SetLimits({-10, 10, 0, 0.2f, 0});
    hinge.Create();
    EXPECT_TRUE(hinge.IsUsable());
}

TEST_F(HingeJointTest, ABodyInAnotherPhysicsSceneIsRefusedWithAWarning)
{
    GameObject& door = MakeObject("Door", Vector3f(0, 1, 0), true, true);
    HingeJoint& hinge = AddHinge(door);
    SceneRecord elsewhere(kMemTempAlloc, "Assets/Elsewhere.unity", "", 1);
    const PhysicsSceneHandle handle = m_Manager->CreatePhysicsScene();
    elsewhere.physicsScene3D = handle;
    GameObject& frame = *CreateGameObject("Frame", {"Transform"});
    ASSERT_EQ(frame.GetTransform()->GetScene(), nullptr);
    elsewhere.AppendRoot(*frame.GetTransform());
    core::string error;
    Rigidbody* other = static_cast<Rigidbody*>(AddComponent(frame, TypeOf<Rigidbody>(), nullptr, error));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetActor()->getScene(), PhysicsManager::GetPhysicsScene(handle)->scene) << "the body lives in its scene's physics scene";

    {
        LogCapture log;
        hinge.SetConnectedBody(other->GetInstanceID());
        EXPECT_TRUE(log.HasMessage("Cannot set the connected rigidbody for the 'HingeJoint' type because it connects to a rigidbody in a different physics scene.\n"));
    }
    EXPECT_EQ(hinge.GetConnectedBody(), nullptr);
    PxRigidActor* actor0 = nullptr;
    PxRigidActor* actor1 = nullptr;
    Actors(hinge, actor0, actor1);
    EXPECT_EQ(actor1, nullptr);

    DestroyObjectHighLevel(&frame);
    m_Manager->ReleasePhysicsScene(handle);
}

TEST_F(HingeJointTest, FramesPlaceBothAnchorsAtTheSameWorldPointAndAZeroAxisActsAsX)
{
    GameObject& door = MakeObject("Door", Vector3f(0, 1, 0), true, true);
    HingeJoint& hinge = AddHinge(door);
    hinge.SetAnchor(Vector3f(0.5f, 0, 0));
    hinge.Create();
    const PxTransform xFrame = hinge.GetKitJoint()->getLocalPose(PxJointActorIndex::eACTOR1);
    EXPECT_NEAR(xFrame.p.x, 0.5f, 1e-5f);
    EXPECT_NEAR(xFrame.p.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hinge.GetConnectedAnchor().y, 1.0f, 1e-5f);
    hinge.SetAxis(Vector3f(0, 0, 0));
    const PxTransform zeroFrame = hinge.GetKitJoint()->getLocalPose(PxJointActorIndex::eACTOR1);
    const PxVec3 axis = zeroFrame.q.rotate(PxVec3(1, 0, 0));
    EXPECT_NEAR(axis.x, 1.0f, 1e-5f);
    hinge.SetAxis(Vector3f(0, 0, 2));
    const PxVec3 zAxis = hinge.GetKitJoint()->getLocalPose(PxJointActorIndex::eACTOR0).q.rotate(PxVec3(1, 0, 0));
    EXPECT_NEAR(zAxis.z, 1.0f, 1e-5f);
}

TEST_F(HingeJointTest, AHingeLoadedPastItsBreakForceReportsOnceAndIsDestroyed)
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<ContactRecorder3D>(), kOnJointBreak, &RecordBreak, nullptr);
    GetMessageHandler().BuildSupportMatrix();
    BreakLog().clear();
    for (float breakForce : {1000.0f, 0.5f})
    {
        GameObject& lamp = MakeObject("Lamp", Vector3f(0, 5, 0), false, true);
        core::string error;
        AddComponent(lamp, TypeOf<ContactRecorder3D>(), nullptr, error);
        HingeJoint& hinge = AddHinge(lamp);
        hinge.SetBreakForce(breakForce);
        hinge.SetAnchor(Vector3f(0, 1, 0));
        hinge.Create();
        const InstanceID id = hinge.GetInstanceID();
        Step(30);
        if (breakForce > 100)
        {
            EXPECT_TRUE(BreakLog().empty());
            EXPECT_NE(FindRegisteredObject(id), nullptr);
            EXPECT_NEAR(lamp.GetTransform()->GetPosition().y, 5.0f, 0.05f);
        }
        else
        {
            EXPECT_EQ(BreakLog(), std::vector<std::string>{"Lamp force"});
            EXPECT_EQ(lamp.QueryComponent<HingeJoint>(), nullptr);
            EXPECT_LT(lamp.GetTransform()->GetPosition().y, 4.5f);
        }
        DestroyObjectHighLevel(&lamp);
    }
}

TEST_F(HingeJointTest, DestroyImmediateInsideOnJointBreakIsRefused)
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<ContactRecorder3D>(), kOnJointBreak, &RecordBreak, nullptr);
    GetMessageHandler().BuildSupportMatrix();
    BreakLog().clear();
    GameObject& lamp = MakeObject("Lamp", Vector3f(0, 5, 0), false, true);
    core::string error;
    auto& recorder = *static_cast<ContactRecorder3D*>(AddComponent(lamp, TypeOf<ContactRecorder3D>(), nullptr, error));
    recorder.onMessage = [](ContactRecorder3D& self) { DestroyObjectIfAllowed(self.GetGameObjectPtr()); };
    HingeJoint& hinge = AddHinge(lamp);
    hinge.SetBreakForce(0.5f);
    hinge.Create();
    LogCapture log;
    Step(30);
    ASSERT_EQ(BreakLog(), std::vector<std::string>{"Lamp force"});
    EXPECT_NE(FindRegisteredObject(lamp.GetInstanceID()), nullptr);
    EXPECT_EQ(lamp.QueryComponent<HingeJoint>(), nullptr) << "the broken joint still goes";
    EXPECT_EQ(GetExecutionRestrictions(), 0u);
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages()[0].rfind("Destroying", 0), 0u) << log.Messages()[0];
}

// A joint change wakes the dynamic bodies it holds; a kinematic one is left as it is.
TEST_F(HingeJointTest, AJointChangeWakesDynamicBodiesOnly)
{
    for (bool kinematic : {false, true})
    {
        GameObject& lamp = MakeObject("Lamp", Vector3f(0, 5, 0), false, true);
        Rigidbody& body = *lamp.QueryComponent<Rigidbody>();
        body.SetIsKinematic(kinematic);
        HingeJoint& hinge = AddHinge(lamp);
        hinge.Create();
        body.GetActor()->putToSleep();
        hinge.SetUseLimits(true);
        EXPECT_EQ(body.GetActor()->isSleeping(), kinematic) << kinematic;
        DestroyObjectHighLevel(&lamp);
    }
}

TEST_F(HingeJointTest, AResetAnchorsAtTheTopOfTheRendererBounds)
{
    GameObject& plain = MakeObject("Plain", Vector3f(0, 1, 0), true, true);
    HingeJoint& atOrigin = AddHinge(plain);
    atOrigin.ResetToDefaults();
    EXPECT_EQ(atOrigin.GetAnchor(), Vector3f(0, 0, 0)) << "no renderer";

    GameObject& door = MakeObject("Door", Vector3f(0, 1, 0), true, true);
    core::string error;
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(door, TypeOf<MeshRenderer>(), nullptr, error));
    ASSERT_NE(renderer, nullptr) << error.c_str();
    HingeJoint& hinge = AddHinge(door);
    hinge.ResetToDefaults();
    EXPECT_EQ(hinge.GetAnchor(), Vector3f(0, 0, 0)) << "bounds of no extent";
    renderer->SetLocalAABB(AABB(Vector3f(0, 0.5f, 0), Vector3f(0.5f, 1.0f, 0.5f)));
    hinge.SetAxis(Vector3f(0, 0, 1));
    hinge.ResetToDefaults();
    EXPECT_EQ(hinge.GetAnchor(), Vector3f(0, 1.5f, 0));
    EXPECT_EQ(hinge.GetAxis(), Vector3f(1, 0, 0));
}
