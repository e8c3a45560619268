// The creatures' ground and air states on the real 2D world: walking to a point and pushing,
// turning at ledges, dashing, hopping back; the air arc, flaps, clinging, the hero's air steering
// and the hitbox window; what counts as a surface to stand on.
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/states/AirArcState.h"
#include "game/characters/states/FlapState.h"
#include "game/characters/states/ClingState.h"
#include "game/characters/states/PatrolState.h"
#include "game/characters/states/DashState.h"
#include "game/characters/states/SurfaceState.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/states/WalkToState.h"
#include "game/characters/body/Contraption.h"
#include "game/characters/hero/tests/HeroRig.h"

namespace CharacterTests
{
using RederEngine::Vector2;

class MovementTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        MakeGround(-8.0f, -1.0f, 20.0f, 1.0f); // from x -18 to 2
    }
    template<class T>
    Ref<T> Add(Walker& walker, int32_t priority = 1)
    {
        Ref<T> state = walker.character->get_gameObject()->template AddComponent<T>();
        state->character = walker.character;
        state->set_Priority(priority);
        StartScripts();
        return state;
    }
    // One frame of a walking creature: ground, state machine, body.
    void Step(Walker& walker)
    {
        Frame();
        walker.ground->UpdateGround(true);
        walker.character->Update();
        walker.body->Update();
    }
    void SetMaxJumpSpeed(float speed)
    {
        StaticsOf<JumpPhysics>().maxJumpSpeed = speed;
        StaticsOf<JumpPhysics>().initialised = true;
    }
};

TEST_F(MovementTest, WalkingToAPointRepliesTheTimeAndStopsWithinOneFramesTravel)
{
    Walker w = MakeWalker("walker", -6.0f, 0.0f);
    w.rigidbody->set_gravityScale(0.0f); // no friction: the walk slows only by its own steering
    Ref<WalkToState> walk = Add<WalkToState>(w);
    w.character->states = System::Array<CharacterState>::New(1);
    (*w.character->states)[0] = walk;
    Step(w);
    const Ref<System::Object> reply = walk->HandleInput(1, Box(RederEngine::Vector3{-3.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(Unbox<float>(reply), 1.5f);
    bool walked = false;
    for (int32_t i = 0; i < 240 && (walk->HasTarget() || !walked); ++i)
    {
        Step(w);
        walked = walked || walk->IsActive();
    }
    EXPECT_TRUE(walked);
    EXPECT_FALSE(walk->HasTarget()) << "arrived";
    EXPECT_LT(std::fabs(-3.0f - w.character->get_Position().x), 0.25f) << w.character->get_Position().x;
}

TEST_F(MovementTest, JumpingToAPointTakesTheLongerOfTheHorizontalAndVerticalFlightTimes)
{
    Walker w = MakeWalker("walker", -6.0f, 0.0f);
    Step(w);
    const RederEngine::Vector3 at = w.character->get_Model()->get_position();
    const float g = RederEngine::Physics2D::get_gravity().y * w.rigidbody->get_gravityScale();
    // 1 unit ahead at speed 10 would take 0.1 s; rising 4 units needs sqrt(8 / -g).
    const float t = WalkToState::JumpTo(w.character, {at.x + 1.0f, at.y + 4.0f, at.z}, 10.0f);
    const float rise = std::sqrt(8.0f / -g);
    EXPECT_FLOAT_EQ(t, rise);
    EXPECT_FLOAT_EQ(w.rigidbody->get_velocity().x, 1.0f / rise);
    EXPECT_FLOAT_EQ(w.rigidbody->get_velocity().y, 4.0f / rise - 0.5f * g * rise);
    EXPECT_FLOAT_EQ(WalkToState::JumpTo(w.character, at, 10.0f), 0.0f) << "no offset: no throw";
    EXPECT_EQ(w.rigidbody->get_velocity().x, 0.0f);
    EXPECT_EQ(w.rigidbody->get_velocity().y, 0.0f);
}

TEST_F(MovementTest, SteeringAgainstABoxPushesAndKeepsPushingBriefly)
{
    Walker w = MakeWalker("walker", -6.0f, 0.0f);
    Ref<WalkToState> walk = Add<WalkToState>(w);
    walk->walkAnimState = 1;
    walk->pushAnimState = 5;
    Step(w);
    walk->HandleInput(4, Box(1.0f));
    w.ground->contactFlags = 4;
    ASSERT_TRUE(walk->UpdateState());
    EXPECT_FLOAT_EQ(w.body->walkDirection, 0.9f);
    EXPECT_EQ(w.body->walkState, 5);
    w.ground->contactFlags = 0;
    Tick(0.2f);
    w.body->walkDirection = 1.0f; // so the held push shows as a change
    walk->UpdateState();
    EXPECT_FLOAT_EQ(w.body->walkDirection, 0.9f) << "0.2 s after the contact";
    Tick(0.06f);
    walk->UpdateState();
    EXPECT_FLOAT_EQ(w.body->walkDirection, 1.0f);
    EXPECT_EQ(w.body->walkState, 1);
}

TEST_F(MovementTest, AnEdgeTurnerTurnsOnlyWhenBothLookAheadPointsArePastTheLedge)
{
    const struct
    {
        float x;
        bool turns;
    } cases[] = {{0.7f, false}, {1.2f, true}};
    for (const auto& c : cases)
    {
        Walker w = MakeWalker("walker", c.x, 0.0f);
        Ref<EdgeTurner> turner = Add<EdgeTurner>(w);
        turner->lookAhead = 1.0f;
        w.rigidbody->set_gravityScale(0.0f);
        Step(w);
        w.body->Walk(-1, 2.0f);
        EXPECT_FALSE(turner->TryStart());
        EXPECT_EQ(w.body->get_Velocity() < 0.0f, c.turns) << c.x;
        RederEngine::Object::Destroy(w.character->get_gameObject());
    }
}

TEST_F(MovementTest, APolledDashNeedsGroundContactAfterItsLastDash)
{
    Walker w = MakeWalker("walker", -6.0f, 0.0f);
    Ref<DashState> dash = Add<DashState>(w);
    Step(w);
    ASSERT_TRUE(dash->TryStart());
    EXPECT_TRUE(dash->IsActive());
    Frame();
    EXPECT_TRUE(dash->UpdateState());
    EXPECT_NEAR(w.rigidbody->get_velocity().x, 15.0f, 0.5f);
    w.ground->LeaveGround(5.0f);
    Tick(0.6f); // past the dash's half-second length, in the air
    EXPECT_FALSE(dash->UpdateState());
    w.character->EndCurrentState();
    EXPECT_FALSE(dash->IsReady());
    EXPECT_FALSE(dash->TryStart());
}

TEST_F(MovementTest, HoppingBackTwiceThenAttackingResetsTheCount)
{
    Walker w = MakeWalker("walker", -6.0f, 0.0f);
    Walker target = MakeWalker("target", -2.0f, 0.0f);
    Ref<HopBackState> hop = Add<HopBackState>(w);
    Ref<EmptyState> attack = Add<EmptyState>(w, 5);
    hop->attackState = attack;
    w.character->target = target.character;
    Step(w);
    const RederEngine::Vector3 level = target.character->get_Model()->get_position();
    target.character->get_Model()->set_position({level.x, level.y + 5.5f, level.z});
    w.ground->grounded = true;
    hop->TryStart();
    EXPECT_EQ(hop->hops, 0) << "4 across and 5.5 up lies beyond the range of 6";
    target.character->get_Model()->set_position(level);
    for (int32_t expected = 1; expected <= 2; ++expected)
    {
        w.ground->grounded = true;
        EXPECT_FALSE(hop->TryStart());
        EXPECT_EQ(hop->hops, expected);
        EXPECT_FLOAT_EQ(w.rigidbody->get_velocity().x, -10.0f) << "away from the target";
    }
    Tick(1.5f); // the attack's cooldown
    w.ground->grounded = true;
    hop->TryStart();
    EXPECT_EQ(hop->hops, 0);
    EXPECT_TRUE(attack->IsActive());
}

TEST_F(MovementTest, TheAirArcScrubsTheJumpAnimationByVerticalSpeed)
{
    SetMaxJumpSpeed(14.0f);
    Walker w = MakeWalker("walker", -6.0f, 3.0f);
    Ref<WalkToState> walk = Add<WalkToState>(w);
    Ref<AirArcState> arc = Add<AirArcState>(w);
    arc->walk = walk;
    w.rigidbody->set_velocity({0.0f, 0.0f});
    arc->Enter();
    EXPECT_FLOAT_EQ(w.player->normalizedTime, 0.5f) << "the apex shows the middle frame";
    arc->startVerticalSpeed = 4.0f;
    w.rigidbody->set_velocity({0.0f, 3.5f});
    arc->UpdateArcAnimation();
    EXPECT_FLOAT_EQ(w.player->normalizedTime, 0.25f) << "f = max(4, 7)";
    w.rigidbody->set_velocity({0.0f, -20.0f});
    arc->UpdateArcAnimation();
    EXPECT_FLOAT_EQ(w.player->normalizedTime, 1.0f);
}

TEST_F(MovementTest, InputTwoLaunchesStraightUpOnlyFromTheGround)
{
    Walker w = MakeWalker("walker", -6.0f, 0.0f);
    Ref<AirArcState> arc = Add<AirArcState>(w);
    Step(w);
    w.rigidbody->set_velocity({1.0f, 0.0f});
    EXPECT_EQ(arc->HandleInput(2, Box(12.0f)).Get(), nullptr);
    EXPECT_EQ(w.rigidbody->get_velocity().y, 12.0f);
    EXPECT_EQ(w.rigidbody->get_velocity().x, 1.0f);
    w.rigidbody->set_velocity({1.0f, 3.0f});
    arc->HandleInput(2, Box(12.0f));
    EXPECT_EQ(w.rigidbody->get_velocity().y, 3.0f) << "airborne: nothing";
}

TEST_F(MovementTest, ANaNSteeringValueInTheAirIsNoSteering)
{
    Walker w = MakeWalker("glider", -6.0f, 8.0f);
    w.rigidbody->set_gravityScale(0.0f);
    Ref<WalkToState> walk = Add<WalkToState>(w);
    Ref<AirArcState> arc = Add<AirArcState>(w);
    arc->walk = walk;
    StartScripts();
    ASSERT_TRUE(w.character->TryChangeState(arc));
    Tick(1.0f);
    walk->SetSteering(std::nanf(""));
    arc->steerStarted = true;
    w.rigidbody->set_velocity({1.0f, 0.0f});
    EXPECT_TRUE(arc->UpdateState());
    EXPECT_FALSE(arc->steerStarted);
    EXPECT_FLOAT_EQ(w.rigidbody->get_velocity().x, 1.0f) << "no push";
}

TEST_F(MovementTest, FlapsQueueOnePerRemainingPartAndSlowTheFall)
{
    Walker w = MakePoseWalker("flyer", -6.0f, 6.0f);
    Ref<FlapState> flap = Add<FlapState>(w, 3);
    flap->parts = System::Array<FlapPart>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*flap->parts)[i] = New<FlapPart>();
    w.rigidbody->set_gravityScale(2.0f);
    w.rigidbody->set_velocity({0.0f, -10.0f});
    std::string heard;
    flap->onFlap->AddCallback(RederEngine::Events::RederAction1<int32_t>::FromLambda([&heard](int32_t index) { heard += std::to_string(index); }));
    flap->onEnd->AddCallback(RederEngine::Events::RederAction::FromLambda([&heard] { heard += "end"; }));
    ASSERT_TRUE(flap->TryActivate());
    EXPECT_FLOAT_EQ(w.rigidbody->get_velocity().y, -2.0f);
    EXPECT_FLOAT_EQ(w.rigidbody->get_gravityScale(), 0.4f);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(flap->TryActivate()) << i;
    EXPECT_FALSE(flap->TryActivate()) << "a fifth flap";
    EXPECT_EQ(flap->extraFlaps, 3);
    for (int32_t i = 0; i < 40 && flap->flapIndex == 0; ++i)
    {
        Frame();
        EXPECT_TRUE(flap->UpdateState());
    }
    EXPECT_EQ(flap->flapIndex, 1) << "the next flap started";
    EXPECT_EQ(flap->extraFlaps, 2);
    w.rigidbody->set_velocity({0.0f, -5.0f});
    flap->Exit();
    EXPECT_EQ(heard, "01end") << "each flap's index, then the end, to the event's listeners";
    EXPECT_FLOAT_EQ(w.rigidbody->get_gravityScale(), 2.0f);
    EXPECT_FLOAT_EQ(w.rigidbody->get_velocity().y, -10.0f + 0.2f * -5.0f);
}

TEST_F(MovementTest, ClingingWithNothingBelowWaitsWithoutSwappingGravity)
{
    Walker w = MakeWalker("bat", -6.0f, 5.0f);
    Ref<ClingState> cling = Add<ClingState>(w);
    cling->otherGravityScale = -1.0f;
    EXPECT_TRUE(cling->TryStart());
    EXPECT_FALSE(cling->swapped);
    EXPECT_EQ(w.rigidbody->get_gravityScale(), 1.0f);
    EXPECT_TRUE(cling->UpdateState());
}

TEST_F(MovementTest, TheHeroAirStateSuspendsSteeringWhileFlungSideways)
{
    SetMaxJumpSpeed(14.0f);
    const struct
    {
        Vector2 velocity;
        bool steers;
    } cases[] = {{{7.0f, 8.0f}, false}, {{5.0f, 8.0f}, true}, {{7.0f, 6.0f}, true}};
    Walker w = MakeWalker("hero", -6.0f, 5.0f);
    Ref<WalkToState> walk = Add<WalkToState>(w);
    Ref<HeroAirState> air = Add<HeroAirState>(w);
    air->walk = walk;
    air->airSpeed = 5.0f;
    walk->SetSteering(1.0f);
    for (const auto& c : cases)
    {
        w.rigidbody->set_velocity(c.velocity);
        air->steerStarted = true;
        Tick(0.6f); // past the half second without steering after the state began
        air->Steer({0.0f, 0.0f});
        EXPECT_EQ(air->steerStarted, c.steers) << c.velocity.x << "," << c.velocity.y;
    }
}

TEST_F(MovementTest, AHitboxStartingAtZeroIsOnInTheFirstUpdate)
{
    Walker w = MakeWalker("striker", -6.0f, 5.0f);
    Ref<HitboxAttackState> attack = Add<HitboxAttackState>(w, 3);
    attack->hitbox = w.grip;
    attack->hitboxStart = 0.0f;
    attack->hitboxDuration = 0.1f;
    w.grip->set_enabled(false);
    ASSERT_TRUE(attack->TryActivate());
    Frame();
    EXPECT_TRUE(attack->UpdateState());
    EXPECT_TRUE(w.grip->get_enabled());
    for (int32_t i = 0; i < 8; ++i)
    {
        Frame();
        attack->UpdateState();
    }
    EXPECT_FALSE(w.grip->get_enabled()) << "the window closed";
}

TEST_F(MovementTest, ASurfaceIsGroundOnItsLayerUnderAContraption)
{
    Walker w = MakeWalker("walker", -6.0f, 0.0f);
    Ref<SurfaceState> surface = Add<SurfaceState>(w);
    surface->surfaceLayer = 9;
    Ref<RederEngine::GameObject> floor = New<RederEngine::GameObject>(Str("floor"));
    floor->AddComponent<Contraption>();
    Ref<RederEngine::GameObject> ground = New<RederEngine::GameObject>(Str("ground"));
    ground->get_transform()->SetParent(floor->get_transform(), false);
    ground->set_layer(9);
    Ref<RederEngine::GameObject> loose = New<RederEngine::GameObject>(Str("loose"));
    loose->set_layer(9);
    struct Case
    {
        Ref<RederEngine::GameObject> ground;
        int32_t layer;
        bool onSurface;
        const char* meaning;
    };
    for (const Case& c : {Case{ground, 9, true, "ground of a contraption"}, Case{ground, 3, false, "on another layer"},
                          Case{loose, 9, false, "no contraption above it"}, Case{nullptr, 9, false, "no ground"}})
    {
        w.ground->groundCollider = c.ground ? c.ground->AddComponent<RederEngine::BoxCollider2D>() : nullptr;
        if (c.ground)
            c.ground->set_layer(c.layer);
        EXPECT_EQ(surface->IsOnSurface(), c.onSurface) << c.meaning;
    }
}
} // namespace CharacterTests
