// The rigidbody logic elements and the area forces: shockwaves, wind and exploding projectiles.
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Joint2D.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/Character.h"
#include "game/world/contraptions/ShockwaveArea.h"
#include "game/world/contraptions/ExplodingProjectile.h"
#include "game/world/bodies/RigidbodyLogic.h"
#include "game/world/contraptions/tests/BodyWorld.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/session/wiring/ElementMenuAttribute.h"

namespace RopeTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::Vector2;
using RederEngine::Vector3;

class AreaForceTest : public BodyWorldTest
{
protected:
    // A shockwave whose stages are triggers far away (the test sends the entries itself).
    Ref<ShockwaveArea> MakeShockwave(float impulse = 10.0f)
    {
        Ref<GameObject> object = New<GameObject>(Str("shockwave"));
        object->AddComponent<Rigidbody2D>();
        Ref<ShockwaveArea> area = object->AddComponent<ShockwaveArea>();
        area->stageDuration = 0.05f;
        area->stages = System::Array<ShockwaveStage>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            Ref<GameObject> stageObject = New<GameObject>(Str("stage"));
            stageObject->get_transform()->set_position({100.0f + 10.0f * i, 100.0f, 0.0f});
            Ref<RederEngine::BoxCollider2D> trigger = stageObject->AddComponent<RederEngine::BoxCollider2D>();
            trigger->set_isTrigger(true);
            (*area->stages)[i] = New<ShockwaveStage>();
            (*area->stages)[i]->trigger = trigger;
            (*area->stages)[i]->impulse = impulse;
        }
        area->FindBody();
        area->Init();
        area->Activate();
        return area;
    }
    // Kind 1 (the character's) acts on kind 0 (the area's); kind 2 acts on nothing.
    void MakeKinds()
    {
        Ref<ObjectKindTable> table = ObjectKindTable::Create();
        for (int32_t i = 0; i < 3; ++i)
            table->AddKind();
        table->GetKind(0)->relatedKinds = System::Array<int32_t>::New(0);
        table->GetKind(1)->relatedKinds = System::Array<int32_t>::New(1);
        (*table->GetKind(1)->relatedKinds)[0] = 0;
        table->GetKind(2)->relatedKinds = System::Array<int32_t>::New(0);
        ObjectKindTable::set_Instance(table);
    }
    Ref<Rigidbody2D> MakeCharacterBody(float x, int32_t kind)
    {
        Ref<Rigidbody2D> body = MakeFloating(x, 0);
        Ref<Character> character = body->get_gameObject()->AddComponent<Character>();
        character->set_enabled(false); // only its kind is read
        character->kind = kind;
        return body;
    }
    // Frames with the area's update (the world runs no frame messages).
    void Run(const Ref<ShockwaveArea>& area, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame();
            area->Update();
        }
    }
    static Ref<RederEngine::Collider2D> ColliderOf(const Ref<Rigidbody2D>& body) { return body->GetComponent<RederEngine::Collider2D>(); }
    // The velocity a force applied now gives over one physics step.
    Vector2 AfterStep(const Ref<Rigidbody2D>& body)
    {
        Frame();
        return body->get_velocity();
    }
};

TEST_F(AreaForceTest, TheForceElementRunsOnlyWithABodyAndANoticeableForce)
{
    Ref<RigidbodyForceElement> element = New<GameObject>(Str("force"))->AddComponent<RigidbodyForceElement>();
    element->Awake();
    element->OnInput(0, MakeFloating(0, 0));
    element->OnInput(1, Box(Vector3{0.002f, 0.002f, 0.0f}));
    EXPECT_FALSE(element->get_enabled()) << "squared length 0.000008";
    element->OnInput(1, Box(Vector3{0.01f, 0.0f, 0.0f}));
    EXPECT_TRUE(element->get_enabled());
    element->OnInput(0, nullptr);
    EXPECT_FALSE(element->get_enabled()) << "no body";
    EXPECT_THROW(element->OnInput(0, Box(1.0f)), ThrownException);
}

TEST_F(AreaForceTest, TheOperationsElementReadsUnknownInputsAsTheBodyAndAnswersItsQueries)
{
    Ref<RigidbodyOperationsElement> element = New<GameObject>(Str("operations"))->AddComponent<RigidbodyOperationsElement>();
    Listen(element, {0, 1, 2, 3});
    element->OnInput(8, nullptr);
    EXPECT_EQ(TakeLog(), Log{"out:2"}) << "no body";
    Ref<Rigidbody2D> body = MakeFloating(2, 3, 4.0f);
    element->OnInput(22, body);
    EXPECT_EQ(TakeLog(), Log{"out:0"});
    EXPECT_TRUE(Object::OperatorEquals(element->body, body));
    element->OnInput(8, nullptr);
    EXPECT_EQ(TakeLog(), Log{"out:3"}) << "a dynamic body";
    element->OnInput(5, Box(Vector3{1, 2, 9}));
    EXPECT_EQ(Unbox<Vector3>(element->OnInput(12, nullptr)).x, 2.0f);
    EXPECT_FLOAT_EQ(Unbox<float>(element->OnInput(18, nullptr)), 4.0f);
    element->OnInput(3, nullptr);
    element->OnInput(8, nullptr);
    EXPECT_EQ(TakeLog(), Log{"out:2"}) << "kinematic now";
    EXPECT_THROW(element->OnInput(7, Box(Vector3{})), ThrownException) << "a float is wanted";
}

// Input 13 welds the body to the given one where the two now are: the joint is no hinge (the
// body keeps its angle when pushed off centre), and its connected anchor meets its own anchor in
// the scaled space of the other body.
TEST_F(AreaForceTest, TheOperationsElementJointsTheBodyWhereTheTwoNowAre)
{
    Ref<RigidbodyOperationsElement> element = New<GameObject>(Str("operations"))->AddComponent<RigidbodyOperationsElement>();
    Ref<Rigidbody2D> box = MakeBox(3, 2, 1.0f);
    Ref<Rigidbody2D> holder = MakeAnchor(1, 1);
    holder->get_transform()->set_localScale({2.0f, 4.0f, 1.0f});
    element->OnInput(0, box);
    EXPECT_THROW(element->OnInput(13, nullptr), ThrownException) << "no body to join";
    element->OnInput(13, holder);
    Ref<RederEngine::AnchoredJoint2D> joint = box->get_gameObject()->GetComponent<RederEngine::AnchoredJoint2D>();
    ASSERT_TRUE(Object::OperatorBool(joint));
    EXPECT_TRUE(Object::OperatorBool(box->get_gameObject()->GetComponent<RederEngine::FixedJoint2D>()));
    EXPECT_FALSE(Object::OperatorBool(box->get_gameObject()->GetComponent<RederEngine::HingeJoint2D>()));
    EXPECT_TRUE(Object::OperatorEquals(joint->get_connectedBody(), holder));
    // (3, 2) is (1, 0.25) in the holder's space, divided once more by its scale.
    EXPECT_NEAR(joint->get_connectedAnchor().x, 0.5f, 1e-5f);
    EXPECT_NEAR(joint->get_connectedAnchor().y, 0.0625f, 1e-5f);

    Ref<Rigidbody2D> hung = MakeBox(8, 2, 1.0f);
    element->OnInput(0, hung);
    element->OnInput(13, MakeAnchor(6, 1));
    hung->AddForceAtPosition({0.0f, 40.0f}, {8.5f, 2.0f});
    Frame(60);
    EXPECT_NEAR(hung->get_position().y, 2.0f, 0.05f) << "held where it was joined";
    EXPECT_NEAR(hung->get_rotation(), 0.0f, 1.0f) << "a weld, not a hinge";
}

TEST_F(AreaForceTest, TheHashSetTakesABodyOnceAndCanMakeMembersIgnoreEachOther)
{
    Ref<RigidbodyHashSetElement> element = New<GameObject>(Str("set"))->AddComponent<RigidbodyHashSetElement>();
    element->ignoreMemberCollisions = true;
    Ref<Rigidbody2D> floor = MakeAnchor(0, 0);
    floor->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>()->set_size({4.0f, 1.0f});
    Ref<Rigidbody2D> falling = MakeBox(0, 1.2f);
    element->OnInput(0, floor);
    element->OnInput(0, floor);
    EXPECT_EQ(element->members->get_Count(), 1);
    element->OnInput(0, falling);
    Frame(60);
    EXPECT_LT(falling->get_position().y, -1.0f) << "the member falls through the other";

    Ref<RigidbodyHashSetElement> plain = New<GameObject>(Str("plain"))->AddComponent<RigidbodyHashSetElement>();
    Ref<Rigidbody2D> floor2 = MakeAnchor(10, 0);
    floor2->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>()->set_size({4.0f, 1.0f});
    Ref<Rigidbody2D> resting = MakeBox(10, 1.2f);
    plain->OnInput(0, floor2);
    plain->OnInput(0, resting);
    Frame(60);
    EXPECT_GT(resting->get_position().y, 0.5f) << "without the flag nothing is ignored";
}

TEST_F(AreaForceTest, TheShockwaveStrikesLightBodiesOnceAwayFromItsCentre)
{
    Ref<ShockwaveArea> area = MakeShockwave();
    Ref<Rigidbody2D> heavy = MakeFloating(2, 0, 5.0f);
    Ref<Rigidbody2D> light = MakeFloating(2, 5, 4.99f);
    Ref<Rigidbody2D> centred = MakeFloating(0, 0);
    area->OnBodyEnter(ColliderOf(heavy));
    area->OnBodyEnter(ColliderOf(light));
    area->OnBodyEnter(ColliderOf(centred));
    Frame();
    EXPECT_FLOAT_EQ(heavy->get_velocity().x, 0.0f) << "mass 5 = max";
    EXPECT_FALSE(area->pushes->ContainsKey(heavy)) << "looked at again later";
    EXPECT_GT(light->get_velocity().x, 0.0f);
    EXPECT_NEAR(centred->get_velocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(centred->get_velocity().y, 10.0f, 1e-3f) << "straight up, impulse 10 on mass 1";

    const float once = centred->get_velocity().y;
    Run(area, 4); // the next stage
    ASSERT_EQ(area->stageIndex, 1);
    area->OnBodyEnter(ColliderOf(centred));
    Frame();
    EXPECT_NEAR(centred->get_velocity().y, once, 1e-3f) << "once per activation";
}

TEST_F(AreaForceTest, TheShockwavePushesOnlyRelatedCharactersAndFadesThePushNearItsSpeed)
{
    MakeKinds();
    Ref<ShockwaveArea> area = MakeShockwave();
    Ref<Rigidbody2D> stranger = MakeCharacterBody(3, 2);
    area->OnBodyEnter(ColliderOf(stranger));
    ASSERT_TRUE(area->pushes->ContainsKey(stranger));
    EXPECT_LT(area->pushes->get_Item(stranger)->timeLeft, 0.0f) << "spent";

    Ref<Rigidbody2D> still = MakeCharacterBody(-3, 1);
    Ref<Rigidbody2D> halfway = MakeCharacterBody(3, 1);
    area->OnBodyEnter(ColliderOf(still));
    area->OnBodyEnter(ColliderOf(halfway));
    halfway->set_velocity({3.0f, 0.0f});
    Ref<PushRecord> stillPush = area->pushes->get_Item(still);
    EXPECT_FLOAT_EQ(stillPush->velocity.x, -6.0f);
    stillPush->Update(still, 150.0f);
    area->pushes->get_Item(halfway)->Update(halfway, 150.0f);
    const float h = 1.0f / 60.0f;
    Frame();
    EXPECT_NEAR(still->get_velocity().x, -150.0f * h, 1e-3f) << "the full force";
    EXPECT_NEAR(halfway->get_velocity().x, 3.0f + 75.0f * h, 1e-3f) << "half the speed: half the force";
    halfway->set_velocity({7.0f, 0.0f});
    area->pushes->get_Item(halfway)->Update(halfway, 150.0f);
    Frame();
    EXPECT_NEAR(halfway->get_velocity().x, 7.0f, 1e-3f) << "already faster than the push";
}

TEST_F(AreaForceTest, AShockwaveWithAPushSpeedOfZeroPushesNobody)
{
    MakeKinds();
    Ref<ShockwaveArea> area = MakeShockwave();
    area->pushSpeed = 0.0f;
    Ref<Rigidbody2D> character = MakeCharacterBody(3, 1);
    area->OnBodyEnter(ColliderOf(character));
    EXPECT_TRUE(area->pushes->get_Item(character)->Update(character, 150.0f)) << "the push runs out its time";
    Frame();
    EXPECT_FLOAT_EQ(character->get_velocity().x, 0.0f);
    EXPECT_FALSE(std::isnan(character->get_position().x));
}

TEST_F(AreaForceTest, TheShockwaveFinishesItsStagesAndItsPushesThenSleeps)
{
    Ref<ShockwaveArea> area = MakeShockwave();
    EXPECT_TRUE(area->IsPlaying());
    EXPECT_TRUE((*area->stages)[0]->trigger->get_enabled());
    Run(area, 4);
    EXPECT_FALSE((*area->stages)[0]->trigger->get_enabled());
    EXPECT_TRUE((*area->stages)[1]->trigger->get_enabled());
    Run(area, 10);
    EXPECT_FALSE(area->IsPlaying());
    EXPECT_EQ(area->pushes->get_Count(), 0);
}

TEST_F(AreaForceTest, WindDrivesBodiesTowardItsVelocityScaledByDrag)
{
    Ref<WindArea> wind = New<GameObject>(Str("wind"))->AddComponent<WindArea>();
    const float h = 1.0f / 60.0f;
    struct Case
    {
        Vector2 velocity;
        float drag;
        float influence;
        Vector2 expectedGain;
    } cases[] = {
        {{6, 0}, 0, 0, {0, 0}},                   // already faster than the wind
        {{0, 0}, 0, 0, {100 * h, 0}},             // the full force along +x
        {{0, 3}, 0, 0, {100 * h, 0}},             // the y target 0 adds nothing
        {{0, 0}, 2.5f, 1, {50 * h, 0}},           // half the capped drag
        {{0, 0}, 10, 1, {100 * h, 0}},            // drag past the cap
    };
    for (const Case& c : cases)
    {
        Ref<Rigidbody2D> body = MakeFloating(0, 0);
        body->set_drag(c.drag);
        body->set_velocity(c.velocity);
        wind->dragInfluence = c.influence;
        wind->OnBodyStay(ColliderOf(body));
        body->set_drag(0.0f); // the step should not slow the body on its own
        const Vector2 after = AfterStep(body);
        EXPECT_NEAR(after.x - c.velocity.x, c.expectedGain.x, 1e-3f) << c.velocity.x << "," << c.velocity.y << " drag " << c.drag;
        EXPECT_NEAR(after.y - c.velocity.y, c.expectedGain.y, 1e-3f);
        body->get_gameObject()->SetActive(false);
    }
}

TEST_F(AreaForceTest, AShortFuseOpensTheBlastAtOnceAndThrowsBodiesAway)
{
    Ref<GameObject> object = New<GameObject>(Str("bomb"));
    Ref<ExplodingProjectile> bomb = object->AddComponent<ExplodingProjectile>();
    bomb->body = object->AddComponent<Rigidbody2D>();
    bomb->body->SetKinematic(true);
    Ref<RederEngine::BoxCollider2D> trigger = object->AddComponent<RederEngine::BoxCollider2D>();
    trigger->set_isTrigger(true);
    bomb->blastTrigger = trigger;
    bomb->Start();
    EXPECT_TRUE(bomb->owner == bomb) << "the bomb owns itself";
    bomb->timer = 0.1f;
    bomb->Update();
    EXPECT_TRUE(trigger->get_enabled()) << "primed in the first frame";
    Ref<Rigidbody2D> near = MakeFloating(2, 0, 0.5f);
    bomb->OnBodyEnter(ColliderOf(near));
    bomb->timer = 0.001f;
    bomb->Update();
    EXPECT_FALSE(trigger->get_enabled());
    EXPECT_FLOAT_EQ(bomb->timer, -1.0f);
    Frame();
    EXPECT_NEAR(near->get_velocity().x, 18.0f, 1e-3f) << "18 x min(1, 0.5) on mass 0.5";
}
} // namespace RopeTests

namespace RopeTests
{
TEST_F(AreaForceTest, TheOperationsElementsCatalogueEntryCarriesItsTooltip)
{
    Ref<ElementMenuAttribute> entry = ElementMenuAttribute::ForClass(Str("RigidbodyOperationsElement"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->path->ToUtf8(), "logic/rigidbody operations");
    EXPECT_EQ(entry->description->ToUtf8(), "triggers position output whenever the rigidbody is set");
    EXPECT_FALSE(ElementMenuAttribute::ForClass(Str("RigidbodyForceElement"))->description) << "no tooltip";
}
} // namespace RopeTests
