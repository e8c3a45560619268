#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/physics3d/tests/Physics3DFixture.h"

REDER_IMPLEMENT_CLASS(ContactRecorder3D, "ContactRecorder3D", "", 31101, kTypeConcrete)

namespace
{
std::string NameOf(InstanceID id)
{
    Object* object = FindRegisteredObject(id);
    if (Collider* collider = dynamic_cast<Collider*>(object))
        return collider->GetGameObject().GetName();
    if (GameObject* gameObject = dynamic_cast<GameObject*>(object))
        return gameObject->GetName();
    return "none";
}

void RecordContact3D(Object* receiver, int32_t messageIndex, const MessageData& data)
{
    ContactRecorder3D& recorder = *static_cast<ContactRecorder3D*>(receiver);
    std::string line = std::string(MessageIdAt(messageIndex).GetName()) + " " + recorder.GetGameObject().GetName();
    if (data.type == &MessageParameterType::Collision)
    {
        const CollisionRecord& record = *static_cast<const CollisionRecord*>(data.value);
        line += " " + NameOf(record.gameObject);
        ContactRecorder3D::Records().push_back(record);
    }
    else if (data.value != nullptr)
        line += " " + NameOf(static_cast<const Object*>(data.value)->GetInstanceID());
    ContactRecorder3D::Log().push_back(line);
    if (recorder.onMessage != nullptr)
        recorder.onMessage(recorder);
}

ContactRecorder3D& Record(GameObject& gameObject)
{
    core::string error;
    return *static_cast<ContactRecorder3D*>(AddComponent(gameObject, TypeOf<ContactRecorder3D>(), nullptr, error));
}
} // namespace

std::vector<std::string>& ContactRecorder3D::Log()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

std::vector<CollisionRecord>& ContactRecorder3D::Records()
{
    static std::vector<CollisionRecord> s_Records;
    return s_Records;
}

void ContactRecorder3D::RegisterCallbacks()
{
    for (const MessageId* message : {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit, &kOnTriggerEnter, &kOnTriggerStay, &kOnTriggerExit})
        GetMessageHandler().RegisterMessageCallback(TypeOf<ContactRecorder3D>(), *message, &RecordContact3D, nullptr);
}

TEST_F(PhysicsManagerTest, ALandingSendsEnterToBothSidesThenStay)
{
    GameObject& ground = MakeObject("Ground", Vector3f(0, -0.5f, 0), true, false, Vector3f(20, 1, 20));
    GameObject& box = MakeObject("Box", Vector3f(0, 0.505f, 0), true, true);
    Record(ground);
    Record(box);
    Step(2);
    const std::vector<std::string> expected = {"OnCollisionEnter Ground Box", "OnCollisionEnter Box Ground", "OnCollisionStay Ground Box",
                                               "OnCollisionStay Box Ground"};
    EXPECT_EQ(ContactRecorder3D::Log(), expected);
    ASSERT_GE(ContactRecorder3D::Records().size(), 2u);
    // Normals and relative velocity flip between the receivers, the impulse does not.
    const CollisionRecord& forGround = ContactRecorder3D::Records()[0];
    const CollisionRecord& forBox = ContactRecorder3D::Records()[1];
    ASSERT_EQ(forGround.contacts.size(), 4u);
    EXPECT_FLOAT_EQ(forGround.contacts[0].normal.y, -forBox.contacts[0].normal.y);
    EXPECT_FLOAT_EQ(forGround.relativeVelocity.y, -forBox.relativeVelocity.y);
    EXPECT_EQ(forGround.impulse, forBox.impulse);
    EXPECT_GT(forBox.contacts[0].normal.y, 0.5f); // towards the box
}

TEST_F(PhysicsManagerTest, SimulateFromACollisionHandlerIsRefused)
{
    MakeObject("Ground", Vector3f(0, -0.5f, 0), true, false, Vector3f(20, 1, 20));
    GameObject& box = MakeObject("Box", Vector3f(0, 0.505f, 0), true, true);
    static PhysicsManager* s_Manager;
    s_Manager = m_Manager;
    Record(box).onMessage = [](ContactRecorder3D&) { s_Manager->Simulate(s_Manager->GetDefaultPhysicsSceneHandle(), 0.02f); };
    LogCapture log;
    Step(1);
    EXPECT_TRUE(log.HasMessage("Physics.Simulate(...) was called from a physics callback. This is not supported as it can cause many side effects "
                               "therefore the simulation was not run."));
}

TEST_F(PhysicsManagerTest, TriggersSendEnterStayAndExitAndADestroyedColliderGetsNoExit)
{
    GameObject& zone = MakeObject("Zone", Vector3f(0, 0, 0), true, false, Vector3f(2, 2, 2));
    zone.QueryComponent<Collider>()->SetIsTrigger(true);
    GameObject& ball = MakeObject("Ball", Vector3f(0, 0, 0), false, true);
    ball.QueryComponent<Rigidbody>()->SetUseGravity(false);
    Record(zone);
    Record(ball);
    Step(2);
    const std::vector<std::string> expected = {"OnTriggerEnter Zone Ball", "OnTriggerEnter Ball Zone", "OnTriggerStay Zone Ball", "OnTriggerStay Ball Zone",
                                               "OnTriggerStay Zone Ball", "OnTriggerStay Ball Zone"};
    EXPECT_EQ(ContactRecorder3D::Log(), expected);
    ContactRecorder3D::Log().clear();
    DestroyObjectHighLevel(&ball);
    Step(2);
    EXPECT_TRUE(ContactRecorder3D::Log().empty());
}

TEST_F(PhysicsManagerTest, ABodyLeavingATriggerGetsExitAndATouchFoundAndLostInOneStepGivesEnterThenExit)
{
    GameObject& zone = MakeObject("Zone", Vector3f(0, 0, 0), true, false);
    zone.QueryComponent<Collider>()->SetIsTrigger(true);
    GameObject& ball = MakeObject("Ball", Vector3f(0, 0, 0), false, true, Vector3f(0.2f, 0.2f, 0.2f));
    Record(zone);
    Step(1);
    ball.QueryComponent<Rigidbody>()->SetVelocity(Vector3f(0, 600, 0));
    ContactRecorder3D::Log().clear();
    Step(2); // contacts are found before bodies move: the pair is left in the second step
    std::vector<std::string> expected = {"OnTriggerStay Zone Ball", "OnTriggerExit Zone Ball"};
    EXPECT_EQ(ContactRecorder3D::Log(), expected);

    // Both reports of one step: Enter then Exit, and no pair left behind for stay messages.
    ContactRecorder3D::Log().clear();
    physx::PxScene& scene = *DefaultScene().scene;
    physx::PxTriggerPair pair;
    pair.triggerShape = zone.QueryComponent<Collider>()->GetShape();
    pair.otherShape = ball.QueryComponent<Collider>()->GetShape();
    physx::PxStandInQueueTriggerReport(scene, pair);
    pair.status = physx::PxPairFlag::eNOTIFY_TOUCH_LOST;
    physx::PxStandInQueueTriggerReport(scene, pair);
    Step(2);
    expected = {"OnTriggerEnter Zone Ball", "OnTriggerExit Zone Ball"};
    EXPECT_EQ(ContactRecorder3D::Log(), expected);
}

TEST_F(PhysicsManagerTest, FoundAndLostContactsInOneStepGiveEnterThenExitAndARemovedShapeIsZero)
{
    GameObject& a = MakeObject("A", Vector3f(0, 50, 0), true, true);
    GameObject& b = MakeObject("B", Vector3f(5, 50, 0), true, true);
    Record(a);
    physx::PxContactPair pairs[2];
    for (physx::PxContactPair& pair : pairs)
    {
        pair.shapes[0] = a.QueryComponent<Collider>()->GetShape();
        pair.shapes[1] = b.QueryComponent<Collider>()->GetShape();
    }
    pairs[0].events = physx::PxPairFlag::eNOTIFY_TOUCH_FOUND;
    pairs[1].events = physx::PxPairFlag::eNOTIFY_TOUCH_LOST;
    pairs[1].flags = physx::PxContactPairFlag::eREMOVED_SHAPE_1;
    physx::PxContactPairHeader header;
    physx::PxStandInQueueContactReport(*DefaultScene().scene, header, pairs, 2);
    Step(1);
    const std::vector<std::string> expected = {"OnCollisionEnter A B", "OnCollisionExit A none"};
    EXPECT_EQ(ContactRecorder3D::Log(), expected);
    ASSERT_EQ(ContactRecorder3D::Records().size(), 2u);
    EXPECT_EQ(ContactRecorder3D::Records()[1].collider, 0);
}
