// The walking creature's drive, turns and ground contacts; the falling body and the stretched box.
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics3d/Physics.h"
#include "engine/core/logging/LogCapture.h"
#include "game/world/bodies/FallingBody.h"
#include "game/world/contraptions/tests/BodyWorld.h"
#include "game/framework/utils/GameUtils.h"
#include "game/characters/creatures/WalkingCreature.h"

namespace RopeTests
{
using RederEngine::GameObject;
using RederEngine::Rigidbody2D;
using RederEngine::Vector2;
using RederEngine::Vector3;

class WalkerTest : public BodyWorldTest
{
protected:
    // A walker held still (no clips, no drive), its ground timer long run out.
    Ref<WalkingCreature> MakeWalker(Ref<Rigidbody2D> body)
    {
        Ref<WalkingCreature> walker = body->get_gameObject()->AddComponent<WalkingCreature>();
        walker->body = body;
        walker->driveForce = 60.0f;
        walker->normalLimit = 0.5f;
        walker->mode = WalkingCreature::kHalted;
        walker->groundTimer = -1.0f;
        walker->lastTurn = -10.0f;
        return walker;
    }
    Ref<Rigidbody2D> MakeFloor(float x, float top, float width = 10.0f)
    {
        Ref<Rigidbody2D> floor = MakeAnchor(x, top - 0.5f);
        floor->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>()->set_size({width, 1.0f});
        return floor;
    }
};

TEST_F(WalkerTest, TheDrivePushesOnlyWhileSlowerThanTheTarget)
{
    struct Case
    {
        float target;
        float vx;
        float gain;
    } cases[] = {{3, 3.5f, 0}, {3, 2.9f, 1}, {3, 3.0f, 1}, {-3, -3.5f, 0}, {-3, -2.9f, -1}, {0, 1.0f, 0}};
    for (const Case& c : cases)
    {
        Ref<Rigidbody2D> body = MakeFloating(0, 0);
        Ref<WalkingCreature> walker = MakeWalker(body);
        walker->targetSpeed = c.target;
        body->set_velocity({c.vx, 0.0f});
        walker->Drive(c.vx);
        Frame();
        EXPECT_NEAR(body->get_velocity().x - c.vx, c.gain, 1e-3f) << "target " << c.target << " at " << c.vx;
        body->get_gameObject()->SetActive(false);
    }
}

TEST_F(WalkerTest, AWalkerSlowerThanAThirdOfItsTargetTurnsAndWaitsBeforeTheNextTurn)
{
    Ref<WalkingCreature> walker = MakeWalker(MakeFloating(0, 0));
    walker->edgeCheck = true;
    walker->SetTarget(-3.0f);
    const float facing = walker->get_transform()->get_localScale().x;
    walker->TurnIfStopped(-0.9f);
    EXPECT_FLOAT_EQ(walker->targetSpeed, 3.0f);
    EXPECT_FLOAT_EQ(walker->get_transform()->get_localScale().x, -facing) << "the view flipped";
    walker->TurnIfStopped(0.0f);
    EXPECT_FLOAT_EQ(walker->targetSpeed, 3.0f) << "within 0.15 s of the last turn";
    walker->edgeCheck = false;
    walker->lastTurn = -10.0f;
    walker->TurnIfStopped(0.0f);
    EXPECT_FLOAT_EQ(walker->targetSpeed, 3.0f) << "without the edge check";

    Ref<RederEngine::Transform> model = New<GameObject>(Str("model"))->get_transform();
    model->SetParent(walker->get_transform(), false);
    walker->view = model;
    walker->SetTarget(-3.0f);
    EXPECT_FLOAT_EQ(model->get_localScale().x, -1.0f) << "a child view turns";
    EXPECT_FLOAT_EQ(walker->get_transform()->get_localScale().x, -facing) << "the body stays as it was";
}

TEST_F(WalkerTest, AWalkerTurnsAtALedgeButNotOverGround)
{
    Ref<Rigidbody2D> body = New<GameObject>(Str("walker"))->AddComponent<Rigidbody2D>();
    body->set_gravityScale(0.0f);
    Ref<WalkingCreature> walker = MakeWalker(body);
    walker->edgeCheck = true;
    walker->drivePoint = {0.5f, -0.5f};
    walker->SetTarget(3.0f);
    MakeFloor(0.0f, -0.8f, 1.0f); // under the drive point, within |0.5|
    walker->TurnIfStopped(3.0f);
    EXPECT_FLOAT_EQ(walker->targetSpeed, 3.0f) << "the ray finds ground";
    body->get_transform()->set_position({5.0f, 0.0f, 0.0f});
    walker->TurnIfStopped(3.0f);
    EXPECT_FLOAT_EQ(walker->targetSpeed, -3.0f) << "nothing below: a ledge";
    walker->lastTurn = -10.0f;
    walker->normalLimit = 0.0f;
    walker->TurnIfStopped(-3.0f);
    EXPECT_FLOAT_EQ(walker->targetSpeed, -3.0f) << "ledges count only with a normal limit above 0";
}

TEST_F(WalkerTest, OnlyUprightFloorContactsGroundAndLyingOnTheSideHalvesTheDecay)
{
    MakeFloor(0.0f, 0.0f);
    Ref<WalkingCreature> upright = MakeWalker(MakeBox(0.0f, 0.5f));
    Frame(3);
    EXPECT_FLOAT_EQ(upright->groundTimer, WalkingCreature::kGroundGrace) << "a floor contact re-arms";

    Ref<Rigidbody2D> wall = MakeAnchor(10.5f, 5.0f);
    wall->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>()->set_size({1.0f, 3.0f});
    Ref<Rigidbody2D> pressed = MakeFloating(9.5f, 5.0f);
    Ref<WalkingCreature> atWall = MakeWalker(pressed);
    for (int32_t i = 0; i < 3; ++i)
    {
        pressed->set_velocity({2.0f, 0.0f});
        Frame();
    }
    EXPECT_FLOAT_EQ(atWall->groundTimer, -1.0f) << "a wall contact (normal (1, 0)) grounds nobody";

    Ref<Rigidbody2D> lying = MakeBox(-3.0f, 0.5f);
    lying->get_transform()->set_rotation(GameUtils::RotationZ(1.5707964f));
    Ref<WalkingCreature> onSide = MakeWalker(lying);
    Frame(3);
    onSide->groundTimer = 1.0f;
    for (int32_t i = 0; i < 10; ++i)
    {
        Frame();
        onSide->Step();
    }
    EXPECT_NEAR(onSide->groundTimer, 1.0f - 10.0f * 0.5f / 60.0f, 1e-4f) << "half speed while lying down";
}

TEST_F(WalkerTest, AFallingBodyIntegratesGravityThenMoves)
{
    Ref<RederEngine::Transform> target = New<GameObject>(Str("falling"))->get_transform();
    Ref<FallingBody> falling = FallingBody::Attach(target, 1.0f, 1.0f, 0.0f, 0.0f);
    ASSERT_NEAR(RederEngine::Physics::get_gravity().y, -9.81f, 1e-5f);
    falling->Advance(0.02f);
    EXPECT_NEAR(falling->velocity.y, -0.1962f, 1e-6f);
    EXPECT_NEAR(target->get_localPosition().y, -0.1962f * 0.02f, 1e-7f) << "moved with the new velocity";
    EXPECT_NEAR(target->get_localPosition().x, 0.02f, 1e-7f);
    falling->damping = 0.5f;
    falling->Advance(0.0f);
    EXPECT_NEAR(falling->velocity.x, 0.5f, 1e-6f);
}

TEST_F(WalkerTest, TheStretcherLengthensTheBoxAlongAFastFrameOfTravel)
{
    Ref<GameObject> object = New<GameObject>(Str("stretched"));
    Ref<RederEngine::Rigidbody> body = object->AddComponent<RederEngine::Rigidbody>();
    Ref<RederEngine::BoxCollider> box = object->AddComponent<RederEngine::BoxCollider>();
    box->set_size({1.0f, 1.0f, 1.0f});
    Ref<BoxStretcher> stretcher = BoxStretcher::Attach(body, box, 1.0f);
    body->set_velocity({30.0f, 0.0f, 0.0f});
    stretcher->Stretch(0.02f);
    EXPECT_NEAR(box->get_size().x, 1.6f, 1e-5f);
    EXPECT_NEAR(box->get_center().x, 0.3f, 1e-5f);
    EXPECT_NEAR(box->get_size().y, 1.0f, 1e-5f);
    body->set_velocity({20.0f, 0.0f, 0.0f});
    stretcher->Stretch(0.02f);
    EXPECT_NEAR(box->get_size().x, 1.0f, 1e-5f) << "0.4 is not past half the box";
    EXPECT_NEAR(box->get_center().x, 0.0f, 1e-5f);

    LogCapture log;
    EXPECT_EQ(BoxStretcher::Attach(body, box, 0.0f).Get(), nullptr);
    EXPECT_EQ(log.Count(), 1u) << "a divisor of 0 is refused";
}
} // namespace RopeTests
