#include <functional>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/physics3d/ControllerCallbacks.h"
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
        line += " " + NameOf(record.collider[1 - record.side]);
        ContactRecorder3D::Records().push_back(record);
    }
    else if (data.type == &MessageParameterType::Vector3f)
        line += " " + std::to_string(static_cast<const Vector3f*>(data.value)->y < 0 ? -1 : 1);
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

uint32_t ContactRecorder3D::AllMessages()
{
    uint32_t mask = 0;
    for (const MessageId* message : {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit, &kOnTriggerStay})
        if (message->GetIndex() >= 0 && message->GetIndex() < 32)
            mask |= 1u << message->GetIndex();
    return mask;
}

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
    for (const MessageId* message :
         {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit, &kOnTriggerEnter, &kOnTriggerStay, &kOnTriggerExit, &kOnDidVelocityChange,
          &kOnControllerColliderHit})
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
    // One record, told to each side in turn; the ground is static and the box's body is side 0's or 1's.
    const CollisionRecord& first = ContactRecorder3D::Records()[0];
    const CollisionRecord& second = ContactRecorder3D::Records()[1];
    EXPECT_EQ(first.side, 0);
    EXPECT_EQ(second.side, 1);
    ASSERT_EQ(first.contacts.size(), 4u);
    const int boxSide = first.rigidbody[0] != 0 ? 0 : 1;
    EXPECT_EQ(first.rigidbody[1 - boxSide], 0);
    EXPECT_EQ(first.rigidbody[boxSide], box.QueryComponent<Rigidbody>()->GetInstanceID());
    // The kit's normal points towards side 0's collider.
    EXPECT_GT(first.contacts[0].normal.y * (boxSide == 0 ? 1.0f : -1.0f), 0.5f);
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

// Size, centre, scale and trigger changes reshape the shape in place: the pairs it is in go on
// with Stay, until a change takes it out of reach.
TEST_F(PhysicsManagerTest, ReshapingAnOverlappingColliderKeepsItsPairs)
{
    GameObject& zone = MakeObject("Zone", Vector3f(0, 0, 0), true, false, Vector3f(2, 2, 2));
    BoxCollider& box = *zone.QueryComponent<BoxCollider>();
    box.SetIsTrigger(true);
    GameObject& ball = MakeObject("Ball", Vector3f(0, 0, 0), false, true);
    ball.QueryComponent<Rigidbody>()->SetUseGravity(false);
    Record(zone);
    Step(1);
    ASSERT_FALSE(ContactRecorder3D::Log().empty());
    ASSERT_EQ(ContactRecorder3D::Log()[0], "OnTriggerEnter Zone Ball");
    physx::PxShape* shape = box.GetShape();
    const std::vector<std::function<void()>> changes = {
        [&] { box.SetSize(Vector3f(1.5f, 1.5f, 1.5f)); },
        [&] { box.SetSize(Vector3f(1.5f, 1.5f, 1.5f)); },
        [&] { box.SetCenter(Vector3f(0.1f, 0, 0)); },
        [&] { zone.GetTransform()->SetLocalScale(Vector3f(3, 3, 3)); },
        [&] { box.SetIsTrigger(true); },
        [&] { ball.QueryComponent<SphereCollider>()->SetRadius(0.25f); },
        [&] { ball.QueryComponent<SphereCollider>()->SetCenter(Vector3f(0, 0.1f, 0)); },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        ContactRecorder3D::Log().clear();
        changes[i]();
        Step(1);
        EXPECT_EQ(ContactRecorder3D::Log(), std::vector<std::string>{"OnTriggerStay Zone Ball"}) << "change " << i;
    }
    EXPECT_EQ(box.GetShape(), shape);
    physx::PxBoxGeometry geometry;
    ASSERT_TRUE(shape->getBoxGeometry(geometry));
    EXPECT_FLOAT_EQ(geometry.halfExtents.x, 2.25f);
    EXPECT_NEAR(shape->getActor()->getGlobalPose().p.x, 0.3f, 1e-5f) << "the static actor sits at the scaled centre";

    ContactRecorder3D::Log().clear();
    box.SetCenter(Vector3f(10, 0, 0));
    Step(1);
    EXPECT_EQ(ContactRecorder3D::Log(), std::vector<std::string>{"OnTriggerExit Zone Ball"});
}

// A switch between kinematic and dynamic rebuilds the body's shapes, so their pairs are dropped
// without Exit (a kinematic body and a static trigger make no pair) and begin again with Enter.
TEST_F(PhysicsManagerTest, AKinematicSwitchStartsTheBodysPairsAfresh)
{
    GameObject& zone = MakeObject("Zone", Vector3f(0, 0, 0), true, false, Vector3f(2, 2, 2));
    zone.QueryComponent<Collider>()->SetIsTrigger(true);
    GameObject& ball = MakeObject("Ball", Vector3f(0, 0, 0), false, true);
    Rigidbody& body = *ball.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    Record(zone);
    Step(1);
    ContactRecorder3D::Log().clear();
    body.SetIsKinematic(true);
    Step(1);
    EXPECT_TRUE(ContactRecorder3D::Log().empty());
    body.SetIsKinematic(false);
    Step(1);
    ASSERT_FALSE(ContactRecorder3D::Log().empty());
    EXPECT_EQ(ContactRecorder3D::Log()[0], "OnTriggerEnter Zone Ball");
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

TEST_F(PhysicsManagerTest, FoundAndLostContactsInOneStepGiveEnterThenExitAndAPairWithARemovedShapeIsDropped)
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
    pairs[0].events = physx::PxPairFlags(physx::PxPairFlag::eNOTIFY_TOUCH_FOUND | physx::PxPairFlag::eNOTIFY_TOUCH_LOST, 0);
    pairs[1].events = physx::PxPairFlag::eNOTIFY_TOUCH_LOST;
    pairs[1].flags = physx::PxContactPairFlag::eREMOVED_SHAPE_1;
    physx::PxContactPairHeader header;
    physx::PxStandInQueueContactReport(*DefaultScene().scene, header, pairs, 2);
    Step(1);
    const std::vector<std::string> expected = {"OnCollisionEnter A B", "OnCollisionExit A B"};
    EXPECT_EQ(ContactRecorder3D::Log(), expected);
}

TEST_F(PhysicsManagerTest, ReportBitsFollowTheScriptsAndSurviveALayerChange)
{
    GameObject& wall = MakeObject("Wall", Vector3f(0, 0, 0), true, false);
    GameObject& body = MakeObject("Body", Vector3f(5, 0, 0), true, true);
    GameObject& child = *CreateGameObject("Child", {"Transform"});
    child.GetTransform()->SetParent(body.GetTransform());
    core::string error;
    AddComponent(child, TypeOf<SphereCollider>(), nullptr, error);
    auto word0 = [](GameObject& gameObject) { return gameObject.QueryComponent<Collider>()->GetShape()->getSimulationFilterData().word0; };
    EXPECT_EQ(word0(wall), 0u);
    EXPECT_EQ(word0(child), 0u);

    struct Case
    {
        uint32_t supported;
        uint32_t bits;
    };
    const uint32_t enter = 1u << kOnCollisionEnter.GetIndex();
    for (const Case& c : {Case{ContactRecorder3D::AllMessages(), 0x21C00u}, Case{enter, 0x21400u}, Case{0, 0}})
    {
        for (GameObject* gameObject : {&wall, &body})
        {
            ContactRecorder3D* recorder = gameObject->QueryComponent<ContactRecorder3D>();
            if (recorder == nullptr)
                recorder = &Record(*gameObject);
            recorder->supported = c.supported;
            gameObject->RefreshSupportedMessageMask();
        }
        EXPECT_EQ(word0(wall), c.bits) << c.supported;
        EXPECT_EQ(word0(child), c.bits) << "a shape on a body reports for the body's scripts";
        EXPECT_EQ(wall.QueryComponent<Collider>()->GetShape()->getQueryFilterData().word0, 0u) << "the query word keeps its first value";
    }

    wall.QueryComponent<ContactRecorder3D>()->supported = ContactRecorder3D::AllMessages();
    wall.RefreshSupportedMessageMask();
    wall.SetLayer(5);
    EXPECT_EQ(word0(wall), 0x21C05u);
    EXPECT_EQ(wall.QueryComponent<Collider>()->GetShape()->getQueryFilterData().word0, 0x21C05u);
}

TEST_F(PhysicsManagerTest, DestroyImmediateInsideOnCollisionEnterIsRefused)
{
    MakeObject("Ground", Vector3f(0, -0.5f, 0), true, false, Vector3f(20, 1, 20));
    GameObject& box = MakeObject("Box", Vector3f(0, 0.505f, 0), true, true);
    Record(box).onMessage = [](ContactRecorder3D& self) { DestroyObjectIfAllowed(self.GetGameObjectPtr()); };
    LogCapture log;
    Step(1);
    EXPECT_NE(FindRegisteredObject(box.GetInstanceID()), nullptr);
    EXPECT_EQ(GetExecutionRestrictions(), 0u) << "the restriction ends with the dispatch";
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages()[0].rfind("Destroying", 0), 0u) << log.Messages()[0];
    const InstanceID id = box.GetInstanceID();
    DestroyObjectIfAllowed(&box);
    EXPECT_EQ(FindRegisteredObject(id), nullptr);
}

TEST_F(PhysicsManagerTest, AWrittenBackBodyTellsOnDidVelocityChangeOnlyToObjectsThatAsk)
{
    GameObject& falling = MakeObject("Falling", Vector3f(0, 10, 0), true, true);
    ContactRecorder3D& recorder = Record(falling);
    Step(1);
    EXPECT_TRUE(ContactRecorder3D::Log().empty()) << "not asked for";
    recorder.supported |= 1u << kOnDidVelocityChange.GetIndex();
    falling.RefreshSupportedMessageMask();
    Step(1);
    EXPECT_EQ(ContactRecorder3D::Log(), std::vector<std::string>{"OnDidVelocityChange Falling -1"});
}

namespace
{
// A kit controller as the callbacks see it: its actor and its owner component.
class TestController final : public physx::PxController
{
public:
    TestController(GameObject& owner) : m_Owner(owner.QueryComponent<Rigidbody>()) {}
    physx::PxRigidDynamic* getActor() const override { return m_Owner->GetActor(); }
    void* getUserData() const override { return m_Owner; }

private:
    Rigidbody* m_Owner;
};
} // namespace

TEST_F(PhysicsManagerTest, ControllersCollideUnlessTheirLayersOrCollidersIgnoreEachOther)
{
    GameObject& hero = MakeObject("Hero", Vector3f(0, 0, 0), true, true);
    GameObject& guard = MakeObject("Guard", Vector3f(3, 0, 0), true, true);
    TestController a(hero), b(guard);
    ControllerFilterCallback& filter = GetControllerFilterCallback();
    EXPECT_TRUE(filter.filter(a, b));

    guard.SetLayer(8);
    m_Manager->IgnoreLayerCollision(0, 8, true);
    EXPECT_FALSE(filter.filter(a, b));
    m_Manager->IgnoreLayerCollision(0, 8, false);
    EXPECT_TRUE(filter.filter(a, b));

    m_Manager->IgnoreCollision(*hero.QueryComponent<Collider>(), *guard.QueryComponent<Collider>(), true);
    EXPECT_FALSE(filter.filter(b, a));
}

TEST_F(PhysicsManagerTest, ControllerHitsAreKeptOnlyForOwnersThatHandleThem)
{
    GameObject& hero = MakeObject("Hero", Vector3f(0, 0, 0), true, true);
    GameObject& wall = MakeObject("Wall", Vector3f(2, 0, 0), true, false);
    GameObject& guard = MakeObject("Guard", Vector3f(-2, 0, 0), true, true);
    core::string error;
    AddComponent(hero, TypeOf<ContactRecorder3D>(), nullptr, error);
    TestController heroController(hero), guardController(guard);
    ControllerHitReport& report = GetControllerHitReport();
    report.ClearHits();

    physx::PxControllerShapeHit shapeHit;
    shapeHit.controller = &heroController;
    shapeHit.worldPos = {1.5, 0.25, -0.5};
    shapeHit.worldNormal = physx::PxVec3(-1, 0, 0);
    shapeHit.dir = physx::PxVec3(1, 0, 0);
    shapeHit.length = 0.75f;
    shapeHit.shape = wall.QueryComponent<Collider>()->GetShape();
    report.onShapeHit(shapeHit);
    physx::PxControllersHit controllerHit;
    controllerHit.controller = &heroController;
    controllerHit.other = &guardController;
    report.onControllerHit(controllerHit);
    report.onObstacleHit(physx::PxControllerObstacleHit());
    // The guard handles nothing: its hits are dropped.
    controllerHit.controller = &guardController;
    controllerHit.other = &heroController;
    report.onControllerHit(controllerHit);

    ASSERT_EQ(report.GetHits().size(), 2u);
    const ControllerHitRecord& first = report.GetHits()[0];
    EXPECT_EQ(first.other, wall.QueryComponent<Collider>());
    EXPECT_EQ(first.position, Vector3f(1.5f, 0.25f, -0.5f));
    EXPECT_EQ(first.normal, Vector3f(-1, 0, 0));
    EXPECT_EQ(first.direction, Vector3f(1, 0, 0));
    EXPECT_FLOAT_EQ(first.length, 0.75f);
    EXPECT_EQ(report.GetHits()[1].other, guard.QueryComponent<Rigidbody>());
    report.ClearHits();
}
