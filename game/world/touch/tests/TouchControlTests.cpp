// The grow search, the piece pool and the hero's touch control on the real 2D world.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/Screen.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "game/characters/ropes/Rope.h"
#include "game/world/touch/tests/TouchWorld.h"
#include "game/session/context/AssetRegistry.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector2;
using ListenerLog = std::vector<std::string>;

class TouchControlTest : public TouchWorldTest
{
protected:
    void SetUp() override
    {
        TouchWorldTest::SetUp();
        swipeReach = static_cast<float>(RederEngine::Screen::get_height()) * 0.05f + 1.0f;
    }
    // Presses at the start, moves far enough to swipe, then moves on to each point in turn.
    void Swipe(int32_t finger, Vector2 start, std::vector<Vector2> moves)
    {
        ASSERT_TRUE(control->OnTouchBegan(Touch(finger, start, {0.0f, 0.0f})));
        float screenY = swipeReach;
        control->ContinuesTouch(Touch(finger, start, {0.0f, screenY}));
        for (Vector2 to : moves)
            control->ContinuesTouch(Touch(finger, to, {0.0f, screenY += 1.0f}));
    }
    Ref<FingerState> Finger(int32_t id)
    {
        Ref<FingerState> finger;
        control->fingers->TryGetValue(id, finger);
        return finger;
    }
    std::vector<int32_t> RequestKinds()
    {
        std::vector<int32_t> kinds;
        for (const RecordedWalk& request : WalkRequests())
            kinds.push_back(request.kind);
        WalkRequests().clear();
        return kinds;
    }
    float swipeReach = 0.0f;
};

TEST_F(TouchControlTest, ALineLeavingTheGroundGrowsOnItsTopAndAShortLineFindsNothing)
{
    EXPECT_FALSE(RederEngine::Physics2D::get_queriesHitTriggers()) << "set when the control wakes, not by the first swipe";
    Ref<RederEngine::BoxCollider2D> ground = Ground(0.0f, -1.0f, 6.0f, 2.0f);
    Frame();
    const growMushrommParams found = control->FindGrowSpot(MushroomGrowTarget::kGrowthMask, {}, {0.0f, -1.0f}, {0.0f, -1.0f}, {0.0f, 2.0f});
    ASSERT_TRUE(found.IsSolid());
    EXPECT_NEAR(found.point.x, 0.0f, 1e-4f);
    EXPECT_NEAR(found.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(found.aim.y, 1.0f, 1e-3f) << "a line square to the surface keeps its direction";
    EXPECT_NEAR(found.normal.y, 1.0f, 1e-4f);
    EXPECT_TRUE(Object::OperatorEquals(found.rb, ground->get_attachedRigidbody()));

    growMushrommParams given{};
    given.point = {7.0f, 7.0f};
    given.state = growMushrommParams::kCleared;
    const growMushrommParams same = control->FindGrowSpot(MushroomGrowTarget::kGrowthMask, given, {0.0f, -0.39f}, {0.0f, -0.39f}, {0.0f, 0.39f});
    EXPECT_EQ(same.state, growMushrommParams::kCleared) << "0.78 units make two path points";
    EXPECT_EQ(same.point.x, 7.0f);
    for (const Vector2 end : {Vector2{0.0f, -0.39f}, Vector2{std::nanf(""), 0.0f}})
    {
        const growMushrommParams kept = control->FindGrowSpot(MushroomGrowTarget::kGrowthMask, given, {0.0f, -0.39f}, {0.0f, -0.39f}, end);
        EXPECT_EQ(kept.state, growMushrommParams::kCleared) << "a line of no length, or not a number, finds nothing";
        EXPECT_EQ(kept.point.x, 7.0f);
    }
}

TEST_F(TouchControlTest, HeavyKinematicAndTriggerCollidersStandForNoBody)
{
    struct Case
    {
        const char* name;
        float mass;
        bool kinematic;
        bool trigger;
        bool keepsBody;
        bool invalid;
    };
    for (const Case& c : {Case{"mass 10", 10.0f, false, false, true, false}, Case{"mass 10.5", 10.5f, false, false, false, false},
                          Case{"kinematic", 1.0f, true, false, false, false}, Case{"trigger", 1.0f, false, true, false, true}})
    {
        Ref<RederEngine::Rigidbody2D> body = Crate(0.0f, 0.0f, c.mass);
        body->SetKinematic(c.kinematic);
        Ref<RederEngine::Collider2D> collider = body->GetComponent<RederEngine::Collider2D>();
        collider->set_isTrigger(c.trigger);
        hitInfo info{};
        info.Set(collider);
        EXPECT_EQ(Object::OperatorBool(info.rb), c.keepsBody) << c.name;
        EXPECT_EQ(info.invalid, c.invalid) << c.name;
        Object::DestroyImmediate(body->get_gameObject(), false);
    }
    hitInfo none{};
    none.Set(nullptr);
    EXPECT_TRUE(none.invalid);
}

TEST_F(TouchControlTest, TheAimBendsAlongTheSurfaceOnlyBetweenTheTwoDots)
{
    const Vector2 up{0.0f, 1.0f};
    const float tangent = std::sqrt(1.0f - 0.55f * 0.55f);
    const Vector2 steep{tangent, 0.55f};
    const Vector2 back{std::sqrt(1.0f - 0.35f * 0.35f), -0.35f};
    EXPECT_EQ(MushroomGrowTarget::SurfaceDirection(steep, up).y, 0.55f) << "dot 0.55 keeps the line";
    EXPECT_EQ(MushroomGrowTarget::SurfaceDirection(back, up).y, -0.35f) << "dot -0.35 keeps the line";
    const Vector2 bent = MushroomGrowTarget::SurfaceDirection({-1.0f, 0.0f}, up);
    EXPECT_NEAR(bent.x, -MushroomGrowTarget::surfaceTangentFactor, 1e-6f) << "along the surface the way the line went";
    EXPECT_NEAR(bent.y, 0.55f, 1e-6f);
    EXPECT_NEAR(bent.get_length(), 1.0f, 1e-6f);

    EXPECT_FLOAT_EQ(MushroomGrowTarget::Score({0.0f, 0.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}), 3.0f) << "behind: three times";
    EXPECT_FLOAT_EQ(MushroomGrowTarget::Score({0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}), 1.0f);
}

TEST_F(TouchControlTest, PrewarmReplacesADeadPieceAndFillsTheStack)
{
    Ref<System::Collections::Generic::List<MushroomPiece>> stack;
    ASSERT_TRUE(control->pool->TryGetValue(prefab, stack));
    while (stack->get_Count() > 1)
        control->Get(prefab);
    Object::DestroyImmediate((*stack)[0]->get_gameObject(), false);
    control->Prewarm(3, prefab);
    ASSERT_EQ(stack->get_Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(Object::OperatorBool((*stack)[i])) << i;
        EXPECT_FALSE((*stack)[i]->get_gameObject()->get_activeSelf()) << i;
    }
    Ref<MushroomPiece> again = control->Get(prefab);
    EXPECT_TRUE(again->get_gameObject()->get_activeSelf());
    EXPECT_EQ(stack->get_Count(), 2);

    AssetRegistry::ClearCache();
    EXPECT_FALSE(control->Spawn(Crate(0.0f, 0.0f), {0.0f, 0.5f}, {0.0f, 1.5f}, {0.0f, 1.0f})) << "no prefab: logged, nothing grows";
    EXPECT_FALSE(control->Spawn(nullptr, {0.0f, 0.5f}, {0.0f, 1.5f}, {0.0f, 1.0f})) << "no body";
}

TEST_F(TouchControlTest, ASwipeLocksItsStartOnTheSurfaceOnceAndGrowsWhenReleased)
{
    Ref<RederEngine::BoxCollider2D> ground = Ground(0.0f, -1.0f, 6.0f, 2.0f);
    Frame();
    Swipe(1, {0.0f, -0.5f}, {{0.0f, 1.0f}});
    Ref<FingerState> finger = Finger(1);
    ASSERT_TRUE(finger);
    EXPECT_EQ(finger->state, FingerState::kSwiping);
    EXPECT_TRUE(finger->startLocked);
    EXPECT_NEAR(finger->startWorld.y, 0.0f, 1e-3f);
    EXPECT_EQ(ListenerProbe::TakeCalls(), (ListenerLog{"begin 1 0.00,-0.50", "swipe 1 s2 0.00,0.00 0.00,1.00", "preview 0.00,0.00"}));

    // The ground sinks: the start stays where it locked.
    ground->get_transform()->set_position({0.0f, -1.5f, 0.0f});
    Frame();
    control->ContinuesTouch(Touch(1, {0.0f, 1.0f}, {0.0f, swipeReach + 5.0f}));
    EXPECT_NEAR(finger->startWorld.y, 0.0f, 1e-3f);
    ListenerProbe::TakeCalls();

    control->OnTouchEnded(Touch(1, {0.0f, 1.0f}, {0.0f, swipeReach + 5.0f}));
    const std::vector<Rooted<MushroomPiece>> spawned = TakeSpawned();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_NEAR(spawned[0]->get_TipPosition().y, -0.5f, 1e-3f);
    EXPECT_TRUE(Object::OperatorEquals(spawned[0].Get()->get_Body(), ground->get_attachedRigidbody()));
    EXPECT_FALSE(Finger(1));
    const ListenerLog calls = ListenerProbe::TakeCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "confirm 0.00,-0.50");
    EXPECT_EQ(calls.back(), "end 1");
}

TEST_F(TouchControlTest, AQuickDownSwipeIsACommandAndGrowsOnlyWhenTheHeroRefusesIt)
{
    Ground(0.0f, 0.0f, 4.0f, 0.4f);
    Frame();
    for (const int32_t answer : {2, 0})
    {
        WalkAnswer() = answer;
        ASSERT_TRUE(control->OnTouchBegan(Touch(1, {0.0f, 1.0f}, {0.0f, 100.0f})));
        control->ContinuesTouch(Touch(1, {0.0f, 1.0f}, {0.0f, 100.0f - swipeReach}));
        control->OnTouchEnded(Touch(1, {0.0f, -0.5f}, {0.0f, 90.0f - swipeReach}));
        const std::vector<int32_t> kinds = RequestKinds();
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.back(), 4) << answer;
        EXPECT_EQ(TakeSpawned().size(), answer == 2 ? 0u : 1u) << "handled (2) or refused (0)";
    }

    // Slower than 0.25 s it is a plain swipe: no command, the piece grows under the platform.
    ASSERT_TRUE(control->OnTouchBegan(Touch(1, {0.0f, 1.0f}, {0.0f, 100.0f})));
    control->ContinuesTouch(Touch(1, {0.0f, 1.0f}, {0.0f, 100.0f - swipeReach}));
    Tick(0.3f);
    control->OnTouchEnded(Touch(1, {0.0f, -0.5f}, {0.0f, 90.0f - swipeReach}));
    for (const int32_t kind : RequestKinds())
        EXPECT_NE(kind, 4);
    const std::vector<Rooted<MushroomPiece>> spawned = TakeSpawned();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_NEAR(spawned[0]->get_TipPosition().y, -0.2f, 1e-3f);
}

TEST_F(TouchControlTest, ATapGrabsANearChainLinkBeforeTheGroundBelow)
{
    Ground(0.0f, -1.0f, 6.0f, 1.0f);
    Ref<GameObject> chainObject = New<GameObject>(Str("chain"));
    Ref<Rope> chain = chainObject->AddComponent<Rope>();
    Ref<RederEngine::BoxCollider2D> far = MakeGround(1.5f, 0.0f, 0.2f, 0.2f, HeroTouchControl::kChainLayer);
    Ref<RederEngine::BoxCollider2D> near = MakeGround(0.5f, 1.0f, 0.2f, 0.2f, HeroTouchControl::kChainLayer);
    chain->links = System::Array<RopeLink>::New(2);
    int32_t index = 0;
    for (Ref<RederEngine::BoxCollider2D> link : {far, near})
    {
        link->get_transform()->SetParent(chainObject->get_transform(), true);
        Ref<RopeLink> record = New<RopeLink>();
        record->body = link->get_gameObject()->AddComponent<RederEngine::Rigidbody2D>();
        record->body->set_gravityScale(0.0f);
        (*chain->links)[index++] = record;
    }
    Frame();
    EXPECT_TRUE(control->Tap(Touch(1, {0.5f, 0.2f}, {})));
    ASSERT_EQ(WalkRequests().size(), 1u);
    const WalkArgs grab = WalkRequests()[0].Args();
    EXPECT_EQ(grab.kind, 0);
    EXPECT_TRUE(grab.flag);
    EXPECT_EQ(grab.linkIndex, 1) << "the nearest link's index";
    EXPECT_TRUE(Object::OperatorEquals(grab.get_TargetBody(), near->get_attachedRigidbody()));
    EXPECT_EQ(grab.owner.Get(), static_cast<System::Object*>(chain.Get()));
    EXPECT_EQ(ListenerProbe::TakeCalls(), (ListenerLog{"walk 0"}));
}

TEST_F(TouchControlTest, ATapSkipsCoveredGroundAndWalksToThePointWhenNoneIsLeft)
{
    Ref<RederEngine::BoxCollider2D> upper = Ground(0.0f, 0.5f, 4.0f, 1.0f, 7);
    Ref<RederEngine::BoxCollider2D> cover = MakeGround(0.0f, 1.5f, 1.0f, 0.9f, 3);
    Ref<RederEngine::BoxCollider2D> lower = Ground(0.0f, -2.5f, 4.0f, 1.0f);
    Frame();
    control->Tap(Touch(1, {0.0f, 0.0f}, {}));
    ASSERT_EQ(WalkRequests().size(), 1u);
    WalkArgs walk = WalkRequests()[0].Args();
    EXPECT_EQ(walk.kind, 3);
    EXPECT_TRUE(Object::OperatorEquals(walk.get_TargetBody(), lower->get_attachedRigidbody())) << "the upper top is covered 0.1 above";
    EXPECT_NEAR(walk.get_WorldPoint().y, -0.5f, 1e-3f) << "1.5 along the normal";

    // A kind-3 target moves with its body and keeps its last point once the body is gone.
    lower->get_transform()->set_position({2.0f, -2.5f, 0.0f});
    EXPECT_NEAR(walk.get_WorldPoint().x, 2.0f, 1e-3f);
    Object::DestroyImmediate(lower->get_gameObject(), false);
    EXPECT_NEAR(walk.get_WorldPoint().y, walk.point.y, 1e-6f);

    WalkRequests().clear();
    Ref<RederEngine::BoxCollider2D> cover2 = MakeGround(0.0f, -1.5f, 1.0f, 0.9f, 3);
    Ground(0.0f, -2.5f, 4.0f, 1.0f);
    Frame();
    control->Tap(Touch(1, {0.0f, 0.0f}, {}));
    ASSERT_EQ(WalkRequests().size(), 1u);
    EXPECT_EQ(WalkRequests()[0].kind, 1);
    EXPECT_EQ(WalkRequests()[0].point.y, 0.0f);
    (void)upper;
    (void)cover;
    (void)cover2;
}

TEST_F(TouchControlTest, WithoutTheGrowBitSwipesReportZerosAndGrowNothingButTapsStillWalk)
{
    Ground(0.0f, -1.0f, 6.0f, 2.0f);
    Frame();
    control->SetModeFlag(1, false);
    Swipe(2, {0.0f, -0.5f}, {{0.0f, 1.0f}});
    control->OnTouchEnded(Touch(2, {0.0f, 1.0f}, {0.0f, swipeReach + 1.0f}));
    EXPECT_EQ(ListenerProbe::TakeCalls(), (ListenerLog{"begin 2 0.00,-0.50", "swipe 2 s2 0.00,0.00 0.00,0.00", "walk 3", "end 2"}));
    EXPECT_TRUE(TakeSpawned().empty());
    EXPECT_EQ(RequestKinds(), (std::vector<int32_t>{3}));
}

TEST_F(TouchControlTest, RefusedTouchesAndVetoesEndTheGestureWithoutEffect)
{
    Ground(0.0f, -1.0f, 6.0f, 2.0f);
    Frame();
    listener->beginTouch = false;
    EXPECT_FALSE(control->OnTouchBegan(Touch(1, {0.0f, 0.0f}, {})));
    EXPECT_FALSE(Finger(1));
    listener->beginTouch = true;
    listener->allowWalk = false;
    listener->confirmGrow = false;
    Swipe(1, {0.0f, -0.5f}, {{0.0f, 1.0f}});
    control->OnTouchEnded(Touch(1, {0.0f, 1.0f}, {0.0f, swipeReach + 1.0f}));
    EXPECT_TRUE(TakeSpawned().empty());
    EXPECT_TRUE(WalkRequests().empty());

    // A destroyed listener counts as none.
    Object::DestroyImmediate(listener->get_gameObject(), false);
    EXPECT_FALSE(control->GestureListenerPresent());
    control->Tap(Touch(3, {0.0f, 0.5f}, {}));
    EXPECT_EQ(RequestKinds(), (std::vector<int32_t>{3}));
}
} // namespace CharacterTests
