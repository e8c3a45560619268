#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/tests/Physics2DFixture.h"

namespace
{
std::vector<std::string> MessageNames()
{
    std::vector<std::string> names;
    for (const ReceivedContact& entry : ContactRecorder::Log())
        names.push_back(entry.message);
    return names;
}
} // namespace

// A box resting on the ground, both recording their messages.
class ContactTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        m_Ground = &MakeBox("Ground", Vector2f(0.0f, -0.5f), Vector2f(20.0f, 1.0f), kRigidbodyStatic);
        m_Box = &MakeBox("Box", Vector2f(0.0f, 0.49f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
        Record(*m_Ground);
        Record(*m_Box);
    }

    // The world steps once without telling the bookkeeping, which the test then drives itself.
    p2Contact* StepUnreported()
    {
        p2PhysicsWorld& world = *Scene().GetWorld();
        p2ContactListener* listener = world.contacts.listener;
        world.SetContactListener(nullptr);
        world.Step(0.02f, 8, 3);
        world.SetContactListener(listener);
        p2Contact* contact = world.contacts.contactList;
        EXPECT_TRUE(contact != nullptr && contact->IsTouching());
        return contact;
    }

    int32_t BoxCount(const char* message) { return CountMessages(message, m_Box->GetInstanceID()); }

    GameObject* m_Ground = nullptr;
    GameObject* m_Box = nullptr;
};

TEST_F(ContactTest, TouchingAndSeparatingWithinAStepReportsEnterWithPointsThenExitWithout)
{
    p2Contact* contact = StepUnreported();
    PhysicsContacts2D& contacts = Scene().GetContacts();
    contacts.AdvanceStepStamp();
    contacts.BeginContact(contact);
    contacts.PreSolve(contact);
    contacts.EndContact(contact);
    contacts.ReportContacts(nullptr, true);
    EXPECT_EQ(MessageNames(), (std::vector<std::string>{"OnCollisionEnter2D", "OnCollisionEnter2D", "OnCollisionExit2D", "OnCollisionExit2D"}));
    EXPECT_GT(Messages("OnCollisionEnter2D")[0].pointCount, 0);
    EXPECT_EQ(Messages("OnCollisionExit2D")[0].pointCount, 0);
    EXPECT_EQ(contacts.GetPairCount(), 0);
}

TEST_F(ContactTest, SeparatingAndTouchingAgainWithinAStepStaysInStay)
{
    Step();
    ASSERT_EQ(BoxCount("OnCollisionEnter2D"), 1);
    ContactRecorder::Log().clear();
    p2Contact* contact = Scene().GetWorld()->contacts.contactList;
    PhysicsContacts2D& contacts = Scene().GetContacts();
    contacts.EndContact(contact);
    contacts.BeginContact(contact);
    contacts.ReportContacts(nullptr, true);
    EXPECT_EQ(MessageNames(), (std::vector<std::string>{"OnCollisionStay2D", "OnCollisionStay2D"}));
}

TEST_F(ContactTest, EachSideSeesTheNormalPointingAtItself)
{
    Step();
    std::vector<ReceivedContact> enters = Messages("OnCollisionEnter2D");
    ASSERT_EQ(enters.size(), 2u);
    for (const ReceivedContact& entry : enters)
    {
        float expectedY = entry.receiverObject == m_Box->GetInstanceID() ? 1.0f : -1.0f;
        EXPECT_NEAR(entry.firstNormal.y, expectedY, 1e-5f);
    }
}

TEST_F(ContactTest, ARigidbodyOnAParentGetsTheMessagesOfItsChildCollider)
{
    GameObject& parent = MakeObject("Parent", {"Transform"});
    parent.GetTransform()->SetPosition(Vector3f(5.0f, 0.49f, 0.0f));
    core::string error;
    AddComponent(parent, TypeOf<Rigidbody2D>(), nullptr, error);
    GameObject& child = MakeObject("Child", {"Transform"});
    child.GetTransform()->SetParent(parent.GetTransform(), false);
    AddComponent(child, TypeOf<BoxCollider2D>(), nullptr, error);
    Record(parent);
    Record(child);
    Step();
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", parent.GetInstanceID()), 1);
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", child.GetInstanceID()), 1);
    EXPECT_EQ(BoxCount("OnCollisionEnter2D"), 1);
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", m_Ground->GetInstanceID()), 2);
}

TEST_F(ContactTest, AnOffsetChangeWhileTouchingKeepsThePairInStay)
{
    Step(2);
    ContactRecorder::Log().clear();
    BoxOf(*m_Box).SetOffset(Vector2f(0.001f, 0.0f));
    Step();
    EXPECT_EQ(BoxCount("OnCollisionStay2D"), 1);
    EXPECT_EQ(BoxCount("OnCollisionExit2D"), 0);
    EXPECT_EQ(BoxCount("OnCollisionEnter2D"), 0);

    // Rebuilt shapes that no longer touch end the pair with Exit after the next step.
    BoxOf(*m_Box).SetOffset(Vector2f(0.0f, 5.0f));
    EXPECT_EQ(BoxCount("OnCollisionExit2D"), 0);
    Step();
    EXPECT_EQ(BoxCount("OnCollisionExit2D"), 1);
    EXPECT_EQ(BoxCount("OnCollisionEnter2D"), 0);
}

TEST_F(ContactTest, DisablingATouchingColliderSendsExitAtOnceOrAfterTheNextStep)
{
    Step();
    BoxOf(*m_Box).SetEnabled(false);
    EXPECT_EQ(BoxCount("OnCollisionExit2D"), 1);
    EXPECT_EQ(CountMessages("OnCollisionExit2D", m_Ground->GetInstanceID()), 1);
    BoxOf(*m_Box).SetEnabled(true);
    Step();
    EXPECT_EQ(BoxCount("OnCollisionEnter2D"), 2);

    Settings().SetCallbacksOnDisable(false);
    BoxOf(*m_Box).SetEnabled(false);
    EXPECT_EQ(BoxCount("OnCollisionExit2D"), 1);
    Step();
    EXPECT_EQ(BoxCount("OnCollisionExit2D"), 2);
}

TEST_F(ContactTest, DestroyingImmediatelyInsideAMessageIsRefused)
{
    Record(*m_Box).onMessage = [](ContactRecorder& self) { DestroyObjectIfAllowed(&self.GetGameObject()); };
    LogCapture log;
    Step();
    EXPECT_TRUE(log.HasMessage("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
                               "callbacks or OnValidate. You must use Destroy instead."));
    EXPECT_TRUE(IsRegisteredInstanceID(m_Box->GetInstanceID()));
    EXPECT_EQ(GetExecutionRestrictions() & kRestrictImmediateDestroy, 0u);
    Record(*m_Box).onMessage = nullptr;
}

TEST_F(ContactTest, KinematicBodiesTouchOnlyWithFullKinematicContactsOrThroughTriggers)
{
    GameObject& first = MakeBox("First", Vector2f(10.0f, 5.0f), Vector2f(1.0f, 1.0f), kRigidbodyKinematic);
    GameObject& second = MakeBox("Second", Vector2f(10.5f, 5.0f), Vector2f(1.0f, 1.0f), kRigidbodyKinematic);
    Record(first);
    Step();
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", first.GetInstanceID()), 0);
    BodyOf(second).SetUseFullKinematicContacts(true);
    BodyOf(second).RefilterColliders();
    // The refiltered proxies pair at the end of the next step and touch in the one after.
    Step(2);
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", first.GetInstanceID()), 1);

    GameObject& sensor = MakeBox("Sensor", Vector2f(-5.0f, -0.5f), Vector2f(1.0f, 1.0f), kRigidbodyKinematic);
    BoxOf(sensor).SetIsTrigger(true);
    Record(sensor);
    Step();
    std::vector<ReceivedContact> triggers = Messages("OnTriggerEnter2D");
    ASSERT_EQ(CountMessages("OnTriggerEnter2D", sensor.GetInstanceID()), 1);
    EXPECT_EQ(CountMessages("OnTriggerEnter2D", m_Ground->GetInstanceID()), 1);
    for (const ReceivedContact& entry : triggers)
        EXPECT_EQ(entry.other, entry.receiverObject == sensor.GetInstanceID() ? BoxOf(*m_Ground).GetInstanceID() : BoxOf(sensor).GetInstanceID());
}

TEST_F(ContactTest, IgnoredPairsAreSymmetricSurviveDisablingButNotDeactivation)
{
    Step();
    BoxCollider2D& box = BoxOf(*m_Box);
    BoxCollider2D& ground = BoxOf(*m_Ground);
    Scene().IgnoreCollision(&box, &ground, true);
    EXPECT_TRUE(Scene().IsIgnoringCollision(&ground, &box));
    Step();
    EXPECT_EQ(BoxCount("OnCollisionExit2D"), 1);

    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_TRUE(Scene().IsIgnoringCollision(&box, &ground));
    m_Box->Deactivate(kDeactivateNormal);
    m_Box->Activate();
    EXPECT_FALSE(Scene().IsIgnoringCollision(&box, &ground));
    EXPECT_EQ(Scene().GetIgnoredPairCount(), 0u);
}

TEST_F(ContactTest, APairKeepsAtMostThirtyTwoContacts)
{
    // A ground of 40 tiles under one wide box: 40 solver contacts between one collider pair. The
    // tiles are a tiled sprite's polygon, a square with a gap around it repeated 40 times.
    GameObject& tiles = MakeObject("Tiles", {"Transform"});
    tiles.GetTransform()->SetPosition(Vector3f(-20.0f, -21.0f, 0.0f));
    core::string error;
    PolygonCollider2D& ground = *static_cast<PolygonCollider2D*>(AddComponent(tiles, TypeOf<PolygonCollider2D>(), nullptr, error));
    const Vector2f square[] = {{0.05f, 0.05f}, {0.95f, 0.05f}, {0.95f, 0.95f}, {0.05f, 0.95f}};
    ground.SetPath(0, square, 4);
    SpriteTilingProperty tiled;
    tiled.drawMode = 2;
    tiled.oldSize = Vector2f(1.0f, 1.0f);
    tiled.newSize = Vector2f(40.0f, 1.0f);
    ground.SetAutoTiling(true);
    ground.OnTilingPropertyChange(&tiled);
    ASSERT_EQ(ground.GetShapes().size(), 40u);
    GameObject& plank = MakeBox("Plank", Vector2f(0.0f, -19.56f), Vector2f(39.9f, 1.0f), kRigidbodyDynamic);
    Step();
    ContactPair2D* pair = Scene().GetContacts().FindPair(&ground, &BoxOf(plank));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->slotCount, 32);
    EXPECT_EQ(pair->touchingCount, 32);
    int32_t ignored = 0;
    for (p2Contact* c = Scene().GetWorld()->contacts.contactList; c != nullptr; c = c->next)
        ignored += c->componentIndex == kContactSlotIgnored ? 1 : 0;
    EXPECT_EQ(ignored, 8);
}
