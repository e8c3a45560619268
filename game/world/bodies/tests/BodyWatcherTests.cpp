// Elements that watch bodies and the components that move them directly.
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/bodies/BodyMovers.h"
#include "game/world/bodies/BodyWatchers.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/contraptions/tests/BodyWorld.h"

namespace RopeTests
{
using RederEngine::GameObject;
using RederEngine::Rigidbody2D;
using RederEngine::Vector2;

class BodyWatcherTest : public BodyWorldTest
{
protected:
    Ref<VelocityEventsElement> MakeWatcher(Ref<Rigidbody2D> body, int32_t mode = 0)
    {
        Ref<VelocityEventsElement> element = New<GameObject>(Str("watcher"))->AddComponent<VelocityEventsElement>();
        Listen(element, {0, 1, 2, 3});
        element->OnInput(0, body);
        element->mode = mode;
        return element;
    }
    // Sets the body's velocity and steps the watcher once; what the outputs sent.
    Log StepAt(Ref<VelocityEventsElement> element, Vector2 velocity)
    {
        element->body->set_velocity(velocity);
        element->Step();
        return TakeLog();
    }
};

TEST_F(BodyWatcherTest, ASpeedThatRisesAndFallsFiresLeaveRiseAndFall)
{
    Ref<VelocityEventsElement> element = MakeWatcher(MakeFloating(0, 0));
    EXPECT_EQ(StepAt(element, {0, 0}), Log{}) << "a body that never moves";
    EXPECT_EQ(StepAt(element, {0.5f, 0}), Log{"out:0"});
    EXPECT_EQ(StepAt(element, {3.0f, 0}), Log{"out:2"}) << "3.0 > 0.5 + 2";
    EXPECT_EQ(StepAt(element, {2.0f, 0}), Log{}) << "2.0 is not below 3.0 - 2";
    EXPECT_EQ(StepAt(element, {0.5f, 0}), Log{"out:3"});
}

TEST_F(BodyWatcherTest, ASmallSpeedLeavesRestAndASmallerOneComesBack)
{
    Ref<VelocityEventsElement> element = MakeWatcher(MakeFloating(0, 0));
    EXPECT_EQ(StepAt(element, {0.02f, 0}), Log{"out:0"});
    EXPECT_EQ(StepAt(element, {0.01f, 0}), Log{"out:1"});
    EXPECT_EQ(element->state, VelocityEventsElement::kAtRest);
}

TEST_F(BodyWatcherTest, VerticalModeIgnoresSidewaysSpeedAndSpinModeReadsTheSpin)
{
    Ref<VelocityEventsElement> vertical = MakeWatcher(MakeFloating(0, 0), VelocityEventsElement::kModeVertical);
    EXPECT_EQ(StepAt(vertical, {25.0f, 0}), Log{});
    EXPECT_EQ(StepAt(vertical, {0, -1.0f}), Log{"out:0"});

    Ref<VelocityEventsElement> spin = MakeWatcher(MakeFloating(3, 0), VelocityEventsElement::kModeSpin);
    spin->body->set_angularVelocity(-90.0f);
    EXPECT_EQ(StepAt(spin, {0, 0}), Log{"out:0"});
    EXPECT_THROW(spin->OnInput(0, Box(1.0f)), ThrownException) << "a value of the wrong type";
    EXPECT_TRUE(RederEngine::Object::OperatorBool(spin->body));
}

TEST_F(BodyWatcherTest, AThrowLeavesTheReferencesSideAtLeastAtTheMinimumSpeed)
{
    Ref<Rigidbody2D> thrown = MakeBox(0, 0);
    Ref<Rigidbody2D> target = MakeFloating(0, 4);
    Ref<ThrowAtTargetElement> element = New<GameObject>(Str("thrower"))->AddComponent<ThrowAtTargetElement>();
    Listen(element, {0});
    probe->reply = target;
    element->OnInput(2, Box(0.0f));
    element->OnInput(0, thrown);
    element->OnInput(1, MakeFloating(5, 0));
    EXPECT_FLOAT_EQ(thrown->get_velocity().x, -3.0f) << "the reference is to the right";
    EXPECT_NEAR(thrown->get_velocity().y, 4.0f + 0.5f * 9.81f, 1e-4f) << "d.y / T - g T / 2";

    element->OnInput(1, MakeFloating(-5, 0));
    EXPECT_FLOAT_EQ(thrown->get_velocity().x, 3.0f) << "from the left: to the right";
    probe->reply = nullptr;
    EXPECT_THROW(element->OnInput(1, MakeFloating(-5, 0)), ThrownException) << "no target answered";
}

TEST_F(BodyWatcherTest, AHingeReportsItsSpeedWhileTurningAndItsStopOnce)
{
    Ref<Rigidbody2D> wheel = MakeFloating(0, 0);
    Ref<HingeWithOutputsElement> element = wheel->get_gameObject()->AddComponent<HingeWithOutputsElement>();
    element->joint = wheel->get_gameObject()->AddComponent<RederEngine::HingeJoint2D>();
    Listen(element, {0});
    element->Step();
    element->Step();
    EXPECT_EQ(TakeLog(), Log{"out:0"}) << "at rest: zero, once";
    wheel->set_angularVelocity(90.0f);
    Frame();
    element->Step();
    element->Step();
    EXPECT_EQ(TakeLog(), (Log{"out:0", "out:0"})) << "turning: every update";
}

TEST_F(BodyWatcherTest, AFollowerMovesWithItsTargetAndHoldsWhileTheTargetSleeps)
{
    Ref<Rigidbody2D> target = MakeFloating(0, 0);
    Ref<Rigidbody2D> own = MakeFloating(1, 0);
    Ref<RigidbodyFollower> follower = own->get_gameObject()->AddComponent<RigidbodyFollower>();
    follower->ownBody = own;
    follower->SetTarget(target);
    EXPECT_FLOAT_EQ(follower->localPoint.x, 1.0f);
    target->set_position({2, 3});
    target->set_velocity({1, 0});
    follower->Step();
    EXPECT_FLOAT_EQ(own->get_position().x, 3.0f);
    EXPECT_FLOAT_EQ(own->get_position().y, 3.0f);
    EXPECT_FLOAT_EQ(own->get_velocity().x, 1.0f);

    target->set_velocity({0, 0});
    own->get_gameObject()->SetActive(false);
    Frame(120);
    ASSERT_TRUE(target->IsSleeping());
    own->get_gameObject()->SetActive(true);
    own->set_position({7, 7});
    own->set_velocity({0.5f, 0});
    follower->Step();
    EXPECT_FLOAT_EQ(own->get_position().x, 7.0f) << "a sleeping target moves nobody";
    EXPECT_FLOAT_EQ(own->get_velocity().x, 0.5f);

    follower->SetTarget(nullptr);
    EXPECT_FALSE(follower->get_enabled());
    EXPECT_FLOAT_EQ(own->get_velocity().x, 0.0f);
}
} // namespace RopeTests

namespace RopeTests
{
TEST_F(BodyWatcherTest, ABodyLandingHardSoundsItsImpactAndItsLossWhenItGoes)
{
    Ref<Rigidbody2D> floor = MakeAnchor(0, -0.5f);
    floor->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>()->set_size({10.0f, 1.0f});
    Ref<Rigidbody2D> body = MakeBox(0, 3.0f);
    Ref<BodySoundElement> element = New<GameObject>(Str("sounds"))->AddComponent<BodySoundElement>();
    element->body = body;
    element->impactEvent = 3;
    element->lossEvent = 4;
    Frame(); // Start sets the element up
    EXPECT_FALSE(element->get_enabled());
    EXPECT_EQ(body->get_gameObject()->GetComponents<BodySoundRelay>()->get_Length(), 1);
    element->Activate();
    auto& posted = StaticsOf<AkSoundEngine>().postedEvents;
    const int32_t before = posted ? posted->get_Count() : 0;
    for (int32_t i = 0; i < 60 && !(posted && posted->get_Count() > before); ++i)
    {
        Frame();
        element->Step();
    }
    ASSERT_TRUE(posted && posted->get_Count() == before + 1) << "one impact";
    EXPECT_EQ(posted->get_Item(before), 3u);
    EXPECT_TRUE(element->IsTouching());

    RederEngine::Object::Destroy(body->get_gameObject());
    Frame();
    ASSERT_EQ(posted->get_Count(), before + 2);
    EXPECT_EQ(posted->get_Item(before + 1), 4u) << "the loss";
}

TEST_F(BodyWatcherTest, TheChainStraightenerDrivesEachHingeBackTowardStraight)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -2}});
    Ref<HingeChainStraightener> straightener = rope->get_gameObject()->AddComponent<HingeChainStraightener>();
    straightener->ResolveChain();
    straightener->Setup();
    ASSERT_EQ(straightener->hinges->get_Length(), rope->get_LinkCount() - 1);
    EXPECT_EQ(rope->GetLink(0)->body->get_gravityScale(), 0.0f);
    Ref<RederEngine::HingeJoint2D> hinge = (*straightener->hinges)[0];
    EXPECT_FLOAT_EQ(hinge->get_motor().get_maximumMotorForce(), 300.0f);
    straightener->DriveHinge(hinge);
    EXPECT_FLOAT_EQ(hinge->get_motor().get_motorSpeed(), 0.0f) << "straight: no drive";

    Ref<Rope> single = MakeRope(RopeMode::Dynamic, {{5, 0}, {5, -0.5f}});
    Ref<HingeChainStraightener> none = single->get_gameObject()->AddComponent<HingeChainStraightener>();
    none->ResolveChain();
    none->Setup();
    EXPECT_EQ(none->hinges->get_Length(), single->get_LinkCount() - 1);
}
} // namespace RopeTests
