// Climbing, the conveyor rope and the curve shaper on the real 2D world.
#include <cmath>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "game/framework/pools/DisposalRegistry.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/framework/pools/PoolSlot.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/contraptions/ConveyorRope.h"
#include "game/world/contraptions/RopeAttachmentElement.h"
#include "game/characters/ropes/RopeClimber.h"
#include "game/world/contraptions/RopeCurveShaper.h"
#include "game/characters/ropes/tests/RopeWorld.h"

namespace RopeTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

class RopeClimberTest : public RopeWorldTest
{
protected:
    void SetUp() override
    {
        RopeWorldTest::SetUp();
        hero = MakeBox(0.5f, -1.0f);
        climber = hero->get_gameObject()->AddComponent<RopeClimber>();
        climber->body = hero;
        climber->linkLayers = RederEngine::LayerMask{1};
        climber->Setup();
    }
    // A vertical rope of four links of 0.5 hanging from (x, 0).
    Ref<Rope> MakeHangingRope(float x)
    {
        Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{x, 0}, {x, -1.6f}});
        rope->GetLink(0)->body->set_bodyType(RederEngine::RigidbodyType2D::Static);
        return rope;
    }
    Ref<RederEngine::Rigidbody2D> hero;
    Ref<RopeClimber> climber;
};

TEST_F(RopeClimberTest, StickInputAlongTheLinkDrivesTheMotorPastADeadZone)
{
    Ref<Rope> rope = MakeHangingRope(0);
    climber->TryGrab(rope->GetLink(2)->collider);
    ASSERT_TRUE(climber->get_Attached());
    EXPECT_EQ(climber->get_LinkIndex(), 2);
    EXPECT_EQ(rope->grabCount, 1);
    EXPECT_EQ(climber->orientation, RopeClimber::kDownward);
    EXPECT_EQ(climber->Climb(0.0f, -0.5f), 0.0f) << "|dot| 0.5 is inside the dead zone";
    EXPECT_FLOAT_EQ(climber->Climb(0.0f, 0.6f), 150.0f) << "up the rope, against its up axis";
    EXPECT_FLOAT_EQ(climber->Climb(0.0f, -0.6f), -150.0f);

    RederEngine::JointMotor2D motor = climber->slider->get_motor();
    motor.m_MotorSpeed = 7.0f;
    climber->slider->set_motor(motor);
    EXPECT_EQ(climber->Climb(0.0f, -0.6f), 7.0f) << "the same input again leaves the joint alone";
    EXPECT_EQ(climber->slider->get_motor().get_motorSpeed(), 7.0f);
}

TEST_F(RopeClimberTest, AShortRopeScalesBothMarginsDown)
{
    Ref<Rope> rope = MakeHangingRope(0);
    climber->TryGrab(rope->GetLink(1)->collider);
    float nearMargin = 0.0f, farMargin = 0.0f;
    EXPECT_TRUE(climber->GetClimbLimits(nearMargin, farMargin)) << "3.2 + 0.5 is more than 4 links of 0.5";
    EXPECT_FLOAT_EQ(nearMargin, 3.2f * 2.0f / 3.7f);
    EXPECT_FLOAT_EQ(farMargin, 0.5f * 2.0f / 3.7f);
}

TEST_F(RopeClimberTest, RegrabbingTheSameRopeWaitsForTheCooldown)
{
    Ref<Rope> first = MakeHangingRope(0);
    Ref<Rope> second = MakeHangingRope(3);
    climber->TryGrab(first->GetLink(1)->collider);
    climber->ReleaseWithCooldown(0.5f);
    EXPECT_FALSE(climber->get_Attached());
    EXPECT_EQ(first->grabCount, 1) << "held until the cooldown runs out";
    climber->TryGrab(first->GetLink(2)->collider);
    EXPECT_FALSE(climber->get_Attached()) << "the same rope within the cooldown";
    climber->TryGrab(second->GetLink(0)->collider);
    EXPECT_TRUE(climber->get_Attached());
    EXPECT_EQ(first->grabCount, 0) << "the old rope is let go";
    EXPECT_EQ(second->grabCount, 1);
}

TEST_F(RopeClimberTest, AColliderThatIsNoNumberedLinkIsIgnored)
{
    Ref<Rope> rope = MakeHangingRope(0);
    rope->GetLink(1)->transform->get_gameObject()->set_name(Str("hook"));
    climber->TryGrab(rope->GetLink(1)->collider);
    EXPECT_FALSE(climber->get_Attached());
    EXPECT_EQ(rope->grabCount, 0);
    rope->GetLink(2)->transform->get_gameObject()->set_layer(3);
    climber->TryGrab(rope->GetLink(2)->collider);
    EXPECT_FALSE(climber->get_Attached()) << "a layer outside the link layers";
}

TEST_F(RopeClimberTest, TheHandStaysOnTheRopeWhileTheHeroHangs)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -5.6f}}); // twelve links
    rope->GetLink(0)->body->set_bodyType(RederEngine::RigidbodyType2D::Static);
    hero->set_position({0.0f, -5.2f});
    climber->TryGrab(rope->GetLink(8)->collider);
    for (int32_t i = 0; i < 60; ++i)
    {
        climber->FixedUpdate();
        Frame();
    }
    EXPECT_TRUE(climber->get_Attached());
    EXPECT_EQ(rope->grabCount, 1);
    EXPECT_GE(climber->get_LinkIndex(), 6);
    EXPECT_LE(climber->get_LinkIndex(), 9);
    const Vector2 at = climber->hand->get_position();
    EXPECT_NEAR(at.x, 0.0f, 0.3f) << "on the hanging rope";
    EXPECT_LT(at.y, -3.0f);
    EXPECT_GT(at.y, -5.0f);
    EXPECT_LT(hero->get_position().y, at.y) << "the hero hangs below its hand";
}

TEST_F(RopeClimberTest, TheBodyTouchingALinkGrabsIt)
{
    Ref<Rope> rope = MakeHangingRope(0);
    hero->set_position({0.3f, -1.0f});
    for (int32_t i = 0; i < 5 && !climber->get_Attached(); ++i)
        Frame();
    ASSERT_TRUE(climber->get_Attached()) << "the physics contact grabbed the link";
    EXPECT_EQ(rope->grabCount, 1);
}

TEST(RopeClimberStaticsTest, DirectionCodesAndRemainders)
{
    EXPECT_EQ(RopeClimber::DirectionCode(1.0f, 0.5f), 2);
    EXPECT_EQ(RopeClimber::DirectionCode(-1.0f, 0.5f), 3);
    EXPECT_EQ(RopeClimber::DirectionCode(0.05f, 0.0f), 500);
    EXPECT_EQ(RopeClimber::DirectionCode(0.0f, 1.0f), 0);
    EXPECT_EQ(RopeClimber::DirectionCode(0.0f, -1.0f), 1);
    float value = -1.25f;
    RopeClimber::TruncatedRemainder(value, 0.5f);
    EXPECT_FLOAT_EQ(value, -0.25f);
}

class ConveyorRopeTest : public RopeWorldTest
{
protected:
    Ref<ConveyorRope> MakeConveyor()
    {
        Ref<ConveyorRope> rope = New<GameObject>(Str("belt"))->AddComponent<ConveyorRope>();
        rope->mode = RopeMode::Kinematic;
        rope->kind = 0;
        rope->colliderWidth = 0.5f;
        rope->path = System::Array<Vector2>::New(2);
        (*rope->path)[0] = {0.0f, 0.0f};
        (*rope->path)[1] = {-3.6f, 0.0f}; // links point toward -x: the belt pushes toward +x
        rope->Build();
        rope->beltSpeed = 2.0f;
        rope->pushGain = 10.0f;
        return rope;
    }
};

TEST_F(ConveyorRopeTest, PushesTowardTheBeltSpeedAsIfNoBodyWereHeavierThanOne)
{
    Ref<ConveyorRope> belt = MakeConveyor();
    belt->Start();
    for (float mass : {1.0f, 3.0f})
    {
        Ref<RederEngine::Rigidbody2D> box = MakeBox(-1.0f, 5.0f * mass, mass);
        box->set_gravityScale(0.0f);
        belt->Push(box->get_gameObject()->GetComponent<RederEngine::BoxCollider2D>(), belt->GetLink(1), {0, 0});
        Frame();
        // Force 2 * 1 * 10 / 2 = 10 over one 1/60 s step.
        EXPECT_NEAR(box->get_velocity().x, 10.0f / mass / 60.0f, 1e-3f) << mass;
        EXPECT_NEAR(box->get_velocity().y, 0.0f, 1e-5f);
    }

    Ref<RederEngine::Rigidbody2D> riding = MakeBox(-2.0f, 30.0f);
    riding->set_gravityScale(0.0f);
    riding->set_velocity({2.0f, 0.0f});
    belt->Push(riding->get_gameObject()->GetComponent<RederEngine::BoxCollider2D>(), belt->GetLink(1), {0, 0});
    Frame();
    EXPECT_NEAR(riding->get_velocity().x, 2.0f, 1e-3f) << "at the belt speed already";

    belt->beltSpeed = 0.0f;
    belt->Push(riding->get_gameObject()->GetComponent<RederEngine::BoxCollider2D>(), belt->GetLink(1), {0, 0});
    Frame();
    EXPECT_FALSE(std::isnan(riding->get_velocity().x)) << "a stopped belt pushes nothing";
    EXPECT_NEAR(riding->get_velocity().x, 2.0f, 1e-3f);
}

TEST_F(ConveyorRopeTest, AContactNotRefreshedForAQuarterSecondIsDropped)
{
    DisposalRegistry::Create(New<GameObject>(Str("pools"))->get_transform());
    Ref<PrefabPool> pool = New<GameObject>(Str("effects"))->AddComponent<PrefabPool>();
    pool->entries = New<PoolEntryList>();
    Ref<PoolEntry> entry = New<PoolEntry>();
    entry->prefab = New<GameObject>(Str("dust"))->AddComponent<PooledEffect>();
    pool->entries->Add(entry);
    Ref<System::Array<PoolSlot>> slots = System::Array<PoolSlot>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*slots)[i] = New<PoolSlot>();
        (*slots)[i]->pool = pool;
    }
    m_Kinds->Find(0)->effectSlots = slots;
    Ref<ConveyorRope> belt = MakeConveyor();
    Frame(); // the engine starts the script
    Ref<RederEngine::Rigidbody2D> box = MakeBox(-1.0f, 5.0f);
    box->set_gravityScale(0.0f);
    Ref<RederEngine::BoxCollider2D> collider = box->get_gameObject()->GetComponent<RederEngine::BoxCollider2D>();
    belt->Push(collider, belt->GetLink(1), {0.0f, -0.5f});
    belt->Push(collider, belt->GetLink(2), {0.0f, -0.5f});
    ASSERT_EQ(belt->contacts->get_Count(), 1) << "one contact per body";
    EXPECT_TRUE(Object::OperatorBool(belt->contacts->get_Item(0)->followEffect));
    Frame(12);
    belt->ExpireContacts(RederEngine::Time::get_time());
    EXPECT_EQ(belt->contacts->get_Count(), 1) << "0.2 s is not yet stale";
    Frame(4);
    belt->ExpireContacts(RederEngine::Time::get_time());
    EXPECT_EQ(belt->contacts->get_Count(), 0);
    if (Ref<DisposalRegistry> root = DisposalRegistry::get_Instance())
        root->Release();
}

TEST_F(ConveyorRopeTest, AnimatedFramesStepWithTime)
{
    Ref<ConveyorRope> belt = MakeConveyor();
    m_Kinds->Find(0)->frameCount = 4;
    EXPECT_FLOAT_EQ(belt->TextureU(0.3f, 1.0f), 2.125f) << "the middle of frame 8 of 4";
    m_Kinds->Find(0)->frameCount = -1;
    EXPECT_FLOAT_EQ(belt->TextureU(0.3f, 1.0f), 0.3f);
}

TEST_F(ConveyorRopeTest, LinksReportTheirContactsThroughOneRelayEach)
{
    Ref<ConveyorRope> belt = MakeConveyor();
    Ref<GameObject> first = belt->GetLink(0)->transform->get_gameObject();
    first->AddComponent<LinkCollisionRelay>();
    first->AddComponent<LinkTriggerRelay>();
    belt->Start();
    Frame();
    EXPECT_EQ(first->GetComponents<LinkCollisionRelay>()->get_Length(), 1);
    EXPECT_EQ(first->GetComponents<LinkTriggerRelay>()->get_Length(), 0);

    Ref<RederEngine::Rigidbody2D> box = MakeBox(-1.0f, 0.6f);
    box->set_gravityScale(0.0f);
    box->set_velocity({0.0f, -1.0f});
    for (int32_t i = 0; i < 30; ++i)
        Frame();
    EXPECT_GT(box->get_velocity().x, 0.1f) << "carried along by the belt";
}

class RopeShaperTest : public RopeWorldTest
{
protected:
    void SetUp() override
    {
        RopeWorldTest::SetUp();
        rope = MakeRope(RopeMode::Decoration, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
        element = rope->get_gameObject()->AddComponent<RopeAttachmentElement>();
        element->rope = rope;
        element->EnsureAnchors();
        element->startAnchor->body = MakeAnchor(0, 0);
        element->endAnchor->body = MakeAnchor(4, 0);
        Ref<GameObject> holder = New<GameObject>(Str("shaper"));
        holder->get_transform()->SetParent(rope->get_transform(), false);
        shaper = holder->AddComponent<RopeCurveShaper>();
        shaper->startHandle = {1.0f, -2.0f};
        shaper->endHandle = {-1.0f, -2.0f};
        shaper->Start();
    }
    Ref<Rope> rope;
    Ref<RopeAttachmentElement> element;
    Ref<RopeCurveShaper> shaper;
};

TEST_F(RopeShaperTest, LaysTheLinksAlongTheCurveBetweenTheAnchors)
{
    shaper->Update();
    const int32_t n = rope->get_LinkCount();
    ASSERT_EQ(n, 4);
    const Vector3 first = rope->GetLink(0)->transform->get_position();
    EXPECT_NEAR(first.x, 0.0f, 1e-5f);
    EXPECT_NEAR(first.y, 0.0f, 1e-5f);
    const Vector2 expected = shaper->CurvePoint(3.0f / 4.0f);
    const Vector3 last = rope->GetLink(3)->transform->get_position();
    EXPECT_NEAR(last.x, expected.x, 1e-5f);
    EXPECT_NEAR(last.y, expected.y, 1e-5f);
    EXPECT_LT(expected.y, -0.5f) << "the handles bend it down";
    // The last link reaches the end anchor.
    const Vector3 up = rope->GetLink(3)->get_Up();
    const float reach = rope->GetLink(3)->transform->get_localScale().y * rope->linkLength;
    EXPECT_NEAR(last.x + up.x * reach, 4.0f, 1e-4f);
    EXPECT_NEAR(last.y + up.y * reach, 0.0f, 1e-4f);
}

TEST_F(RopeShaperTest, StillAnchorsWithoutSmoothingLeaveTheLinksAlone)
{
    shaper->Update();
    rope->GetLink(1)->transform->set_position({9.0f, 9.0f, 0.0f});
    shaper->Update();
    EXPECT_EQ(rope->GetLink(1)->transform->get_position().x, 9.0f);
    element->endAnchor->body->set_position({5.0f, 0.0f});
    Frame();
    shaper->Update();
    EXPECT_NE(rope->GetLink(1)->transform->get_position().x, 9.0f) << "a moved anchor lays them again";
}

TEST_F(RopeShaperTest, TheEditorLaysTheCurveBetweenTheRopesOwnEndPoints)
{
    rope->get_transform()->set_position({10.0f, 0.0f, 0.0f});
    element->endAnchor->body->set_position({2.0f, 0.0f}); // the anchors do not count here
    shaper->LayAlongControlPoints();
    EXPECT_FLOAT_EQ(shaper->startEnd.position.x, 10.0f) << "the first control point in the world";
    EXPECT_FLOAT_EQ(shaper->endEnd.position.x, 14.0f);
    EXPECT_FLOAT_EQ(shaper->startEnd.controlPoint.y, -2.0f) << "position + handle";
    EXPECT_NEAR(rope->GetLink(0)->transform->get_position().x, 10.0f, 1e-5f);
}

TEST_F(RopeShaperTest, ARegistryOnTheRootSwitchesItsShapers)
{
    Ref<RopeShaperRegistry> registry = rope->get_gameObject()->GetComponent<RopeShaperRegistry>();
    ASSERT_TRUE(Object::OperatorBool(registry));
    EXPECT_TRUE(shaper->get_enabled());
    registry->set_enabled(false);
    EXPECT_FALSE(shaper->get_enabled());
    registry->set_enabled(true);
    EXPECT_TRUE(shaper->get_enabled());
}
} // namespace RopeTests
