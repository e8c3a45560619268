// The followers, the off-screen marker, the direction pointer, the choice bubbles, the small
// scene components, the move actions, the trail keeper and the controller notice, on the scene
// double's fixed clock.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/elements/ChoiceBubbles.h"
#include "game/presentation/controls/ControlSchemeBridge.h"
#include "game/presentation/controls/DirectionIndicators.h"
#include "game/world/actions/VelocityMoveAction.h"
#include "game/world/camera/OffscreenIndicator.h"
#include "game/presentation/controls/HoldButton.h"
#include "game/world/level/RandomIntervalSpawner.h"
#include "game/world/effects/SmoothFollower.h"
#include "game/world/effects/TrailKeeper.h"
#include "game/session/context/GameContext.h"
#include "game/framework/localisation/Localisation.h"
#include "game/services/input/MotionTracker.h"
#include "game/services/input/TouchEventArgs.h"
#include "game/services/input/TouchGesture.h"
#include "game/services/input/TouchTarget.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/session/interfaces/MessageDialog.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "platform/linux/incontrol/InControl.h"
#include "game/world/camera/CameraAttachment.h"

namespace
{
namespace RE = RederEngine;
using RE::Vector3;

Ref<RE::Transform> MakeObject(const char* name, Vector3 position)
{
    Ref<RE::Transform> transform = New<RE::GameObject>(Str(name))->get_transform();
    transform->set_position(position);
    return transform;
}

class ControlComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetInput();
        GameTests::TakeEngineCalls();
    }
    static void Frame(float seconds) { GameTests::Scene().deltaTime = seconds; }
};

// ---- SmoothFollower

class SmoothFollowerTest : public ControlComponentTest
{
protected:
    void SetUp() override
    {
        ControlComponentTest::SetUp();
        Ref<RE::Transform> own = MakeObject("follower", {0.0f, 0.0f, -5.0f});
        follower = own->get_gameObject()->AddComponent<SmoothFollower>();
        follower->target = MakeObject("target", {10.0f, 20.0f, 0.0f});
        follower->Start();
        follower->followFactor = 1.0f;
        Frame(0.1f);
    }
    Vector3 Position() { return follower->get_transform()->get_localPosition(); }
    Ref<SmoothFollower> follower;
};

TEST_F(SmoothFollowerTest, BoundsClampTheFollowPointAndCrossedBoundsClampToTheMaximum)
{
    follower->lookFactor = 0.0f;
    follower->Update();
    EXPECT_EQ(Position().x, 10.0f);
    EXPECT_EQ(Position().y, 15.0f) << "the follow point sits 5 below the target";
    EXPECT_EQ(Position().z, -5.0f);
    follower->minBounds = {5.0f, 5.0f};
    follower->maxBounds = {0.0f, 1.0f};
    follower->Update();
    EXPECT_EQ(Position().x, 0.0f);
    EXPECT_EQ(Position().y, 1.0f);
    const RE::Quaternion turned = follower->get_transform()->get_localRotation();
    EXPECT_EQ(turned.w, 1.0f) << "a look factor of 0 never turns";
}

TEST_F(SmoothFollowerTest, AShakeMovesOnlyVerticallyAndEndsAfterFourTenthsOfASecond)
{
    follower->lookFactor = 0.0f;
    follower->Update();
    follower->Shake();
    bool moved = false;
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        follower->Update();
        EXPECT_EQ(Position().x, 10.0f);
        moved = moved || Position().y != 15.0f;
    }
    EXPECT_TRUE(moved);
    follower->Update();
    EXPECT_NEAR(Position().y, 15.0f, 1e-5f);
    follower->Update();
    EXPECT_EQ(Position().y, 15.0f);
}

// ---- OffscreenIndicator

class OffscreenIndicatorTest : public ControlComponentTest
{
protected:
    void SetUp() override
    {
        ControlComponentTest::SetUp();
        target = MakeObject("target", {0.0f, 0.0f, 0.0f});
        indicator = OffscreenIndicator::Create(target, 1.0f, 1.0f, 0.0f, 100.0f);
        // A camera at z = -10; the plane 4 in front of it spans 16 by 9 around the axis.
        Ref<RE::Transform> camera = MakeObject("camera", {0.0f, 0.0f, -10.0f});
        Ref<RE::Transform> plane = indicator->plane->get_transform();
        plane->SetParent(camera, false);
        plane->set_localPosition({-8.0f, -4.5f, 4.0f});
        indicator->plane->fittedSize = {16.0f, 9.0f};
        Frame(0.05f);
    }
    float Scale()
    {
        indicator->Update();
        return indicator->get_transform()->get_localScale().x;
    }
    Ref<RE::Transform> target;
    Ref<OffscreenIndicator> indicator;
};

TEST_F(OffscreenIndicatorTest, AMarkerGrowsAtTheBorderCrossingAndReversesFromItsSize)
{
    EXPECT_EQ(Scale(), 0.0f) << "a target inside the inset view is not marked";
    target->set_position({30.0f, 0.0f, 0.0f});
    std::vector<float> scales;
    for (int32_t i = 0; i < 3; ++i)
        scales.push_back(Scale());
    ASSERT_EQ(scales.size(), 3u);
    EXPECT_EQ(scales[0], 0.0f);
    EXPECT_FLOAT_EQ(scales[1], 0.25f);
    EXPECT_FLOAT_EQ(scales[2], 0.5f);
    const Vector3 at = indicator->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(at.x, 15.0f) << "the right border of the inset view, from the plane's corner";
    EXPECT_FLOAT_EQ(at.y, 4.5f);
    target->set_position({0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(Scale(), 0.75f) << "hiding starts from the size reached";
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    EXPECT_FLOAT_EQ(Scale(), 0.25f);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
}

TEST_F(OffscreenIndicatorTest, TheRightBorderModeMarksOnlyTargetsToTheRight)
{
    indicator->edgeMode = OffscreenIndicator::kRightBorder;
    target->set_position({-30.0f, 0.0f, 0.0f});
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(Scale(), 0.0f);
    target->set_position({30.0f, 20.0f, 0.0f});
    for (int32_t i = 0; i < 6; ++i)
        Scale();
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(OffscreenIndicatorTest, ATargetOnTheCamerasPlaneLeavesTheMarkerAsItWas)
{
    target->set_position({30.0f, 0.0f, 0.0f});
    for (int32_t i = 0; i < 6; ++i)
        Scale();
    const Vector3 before = indicator->get_transform()->get_localPosition();
    target->set_position({30.0f, 0.0f, -10.0f});
    EXPECT_EQ(Scale(), 1.0f);
    const Vector3 after = indicator->get_transform()->get_localPosition();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
}

TEST_F(OffscreenIndicatorTest, AGoneTargetShrinksTheMarkerAndRemovesItsHierarchy)
{
    target->set_position({30.0f, 0.0f, 0.0f});
    for (int32_t i = 0; i < 6; ++i)
        Scale();
    RE::Object::Destroy(target->get_gameObject());
    for (int32_t i = 0; i < 6; ++i)
        indicator->Update();
    EXPECT_FALSE(RE::Object::OperatorBool(indicator));
}

// ---- DirectionPointer

TEST_F(ControlComponentTest, ATinyInputShrinksThePointerWithoutTurningAndTheNextAppearsTurned)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("pointer"));
    Ref<ControlLayout> layout = owner->AddComponent<ControlLayout>();
    layout->arrows = owner->AddComponent<DirectionArrows>();
    layout->arrows->set_Shown(true);
    Ref<DirectionPointer> pointer = owner->AddComponent<DirectionPointer>();
    pointer->owner = layout;
    Frame(0.1f);
    pointer->SetDirection(1.0f, 0.0f);
    for (int32_t i = 0; i < 3; ++i)
        pointer->Update();
    EXPECT_EQ(pointer->scale, 1.0f);
    pointer->SetDirection(0.1f, 0.1f);
    EXPECT_EQ(pointer->targetScale, 0.0f);
    EXPECT_EQ(pointer->targetAngle, 0.0f) << "no turn toward a tiny input";
    for (int32_t i = 0; i < 3; ++i)
        pointer->Update();
    EXPECT_EQ(pointer->scale, 0.0f);
    pointer->SetDirection(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(pointer->angle, 1.5707964f) << "an invisible pointer appears already turned";
}

// ---- ControlTouchPanel

TEST_F(ControlComponentTest, ThePanelsTouchesFeedTheGestureAndTheMovesItAllowsGiveTheOffsetFromThePress)
{
    Ref<ControlTouchPanel> panel = New<RE::GameObject>(Str("panel"))->AddComponent<ControlTouchPanel>();
    bool takes = false, moves = false;
    std::vector<RE::Vector2> directions;
    int swipes = 0, taps = 0;
    panel->acceptsTouch = PanelQuery::FromLambda([&takes] { return takes; });
    panel->acceptsMove = PanelQuery::FromLambda([&moves] { return moves; });
    panel->direction = PanelDirectionHandler::FromLambda([&directions](float x, float y) { directions.push_back({x, y}); });
    panel->gesture = New<TouchGesture>(30.0f);
    panel->gesture->swiped = SwipeHandler::FromLambda([&swipes](RE::Vector2) { ++swipes; });
    panel->gesture->tapped = System::Action::FromLambda([&taps] { ++taps; });

    panel->SetInput(ControlTouchPanel::kMove, 50.0f, 0.0f);
    panel->SetInput(ControlTouchPanel::kPress, 10.0f, 10.0f);
    panel->SetInput(ControlTouchPanel::kMove, 50.0f, 10.0f);
    EXPECT_EQ(swipes + int(directions.size()), 0) << "no move without a press, no press the scheme refuses";

    takes = true;
    panel->SetInput(ControlTouchPanel::kPress, 10.0f, 10.0f);
    panel->SetInput(ControlTouchPanel::kMove, 50.0f, 10.0f);
    EXPECT_EQ(swipes, 1) << "40 past the threshold of 30";
    EXPECT_TRUE(directions.empty()) << "the scheme refuses moves";
    moves = true;
    panel->SetInput(ControlTouchPanel::kMove, 60.0f, 4.0f);
    ASSERT_EQ(directions.size(), 1u);
    EXPECT_EQ(directions[0].x, 50.0f);
    EXPECT_EQ(directions[0].y, -6.0f);
    panel->SetInput(ControlTouchPanel::kRelease, 60.0f, 4.0f);
    EXPECT_EQ(taps, 0) << "a swipe is no tap";

    // A quick release and a touch held past the window are taps.
    panel->SetInput(ControlTouchPanel::kPress, 0.0f, 0.0f);
    panel->SetInput(ControlTouchPanel::kRelease, 0.0f, 0.0f);
    EXPECT_EQ(taps, 1);
    panel->SetInput(ControlTouchPanel::kPress, 0.0f, 0.0f);
    GameTests::Scene().time += 0.2f;
    panel->Update();
    EXPECT_EQ(taps, 2);

    // Disabling drops the touch: its later moves reach nothing.
    panel->set_enabled(false);
    panel->OnDisable();
    panel->SetInput(ControlTouchPanel::kPress, 0.0f, 0.0f);
    panel->set_enabled(true);
    panel->SetInput(ControlTouchPanel::kMove, 5.0f, 0.0f);
    EXPECT_EQ(directions.size(), 1u);
}

// ---- ChoiceBubbles

class ChoiceBubblesTest : public ControlComponentTest
{
protected:
    void SetUp() override
    {
        ControlComponentTest::SetUp();
        AssetRegistry::ClearCache();
        Ref<RE::GameObject> prefab = New<RE::GameObject>(Str("bubble"));
        prefab->get_transform()->set_localScale({2.0f, 2.0f, 2.0f});
        GameTests::SetResource(AssetRegistry::SlotName(ChoiceBubbles::kBubbleSlot), prefab);
        StaticsOf<GameContext>().instance = New<GameContext>();
    }
    void TearDown() override
    {
        GameTests::SetResource(AssetRegistry::SlotName(ChoiceBubbles::kBubbleSlot), nullptr);
        AssetRegistry::ClearCache();
        StaticsOf<GameContext>().instance = nullptr;
    }
    Ref<ChoiceBubbles> Attach(int32_t count)
    {
        Ref<System::Array<RE::Transform>> items = System::Array<RE::Transform>::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*items)[i] = MakeObject("item", {0.0f, 0.0f, 0.0f});
        return ChoiceBubbles::Attach(MakeObject("owner", {0.0f, 0.0f, 0.0f}), System::ActionOf<int32_t>::FromLambda([this](int32_t i) { notes.push_back(i); }),
                                     System::ActionOf<int32_t>::FromLambda([this](int32_t i) { notes.push_back(-1 - i); }), items);
    }
    static Vector3 At(const Ref<ChoiceBubbles>& bubbles, int32_t i) { return (*bubbles->bubbles)[i]->get_transform()->get_localPosition(); }
    static float ScaleOf(const Ref<ChoiceBubbles>& bubbles) { return (*bubbles->bubbles)[0]->get_transform()->get_localScale().x; }
    static void Run(const Ref<ChoiceBubbles>& bubbles, int32_t frames, float seconds)
    {
        Frame(seconds);
        for (int32_t i = 0; i < frames; ++i)
            bubbles->Update();
    }
    std::vector<int32_t> notes;
};

TEST_F(ChoiceBubblesTest, TwoBubblesStandAtMinusAndPlusOneAndAHalfNinthsAndOneAtTheMiddle)
{
    Ref<ChoiceBubbles> two = Attach(2);
    two->Show();
    Run(two, 4, 0.1f);
    EXPECT_FLOAT_EQ(At(two, 0).x, -0.65f);
    EXPECT_FLOAT_EQ(At(two, 1).x, 0.65f);
    EXPECT_FLOAT_EQ(At(two, 1).y, 1.8f);
    EXPECT_FLOAT_EQ(ScaleOf(two), 2.0f);
    Ref<ChoiceBubbles> one = Attach(1);
    one->Show();
    Run(one, 4, 0.1f);
    EXPECT_EQ(At(one, 0).x, 0.0f);
}

TEST_F(ChoiceBubblesTest, HidingReportsAHeldBubblesReleaseOnceAndIgnoresItsTouchRelease)
{
    Ref<ChoiceBubbles> bubbles = Attach(2);
    bubbles->Show();
    Run(bubbles, 4, 0.1f);
    Ref<TouchTarget> held = (*bubbles->bubbles)[1];
    held->state = TouchTarget::kPressed;
    Ref<TouchEventArgs> touch = New<TouchEventArgs>(RE::Ray{}, 1, 0, 0.0f, 0.0f);
    touch->Data = Box(1);
    held->Pressed->Invoke(held, touch);
    bubbles->Hide();
    held->Released->Invoke(held, touch);
    EXPECT_EQ(notes, (std::vector<int32_t>{1, -2}));
}

TEST_F(ChoiceBubblesTest, AShowDuringTheShrinkGrowsBackFromTheCurrentSize)
{
    Ref<ChoiceBubbles> bubbles = Attach(1);
    bubbles->Show();
    Run(bubbles, 5, 0.1f);
    bubbles->Hide();
    Run(bubbles, 1, 0.1f);
    EXPECT_NEAR(ScaleOf(bubbles), 2.0f * 2.0f / 3.0f, 1e-5f);
    bubbles->Show();
    Run(bubbles, 1, 0.05f);
    EXPECT_NEAR(ScaleOf(bubbles), 2.0f * 5.0f / 6.0f, 1e-5f);
    Run(bubbles, 1, 0.0f);
    const float stopped = ScaleOf(bubbles);
    Run(bubbles, 3, 0.0f);
    EXPECT_EQ(ScaleOf(bubbles), stopped) << "a stopped game clock stops the bubbles";
    Run(bubbles, 1, 0.05f);
    EXPECT_NEAR(ScaleOf(bubbles), 2.0f, 1e-5f);
}

// ---- Small scene components

TEST_F(ControlComponentTest, AHoldButtonReportsOnlyAReleaseOfAPress)
{
    Ref<HoldButton> button = New<RE::GameObject>(Str("button"))->AddComponent<HoldButton>();
    int32_t released = 0;
    button->onReleased = HoldButtonHandler::FromLambda([&released](Ref<HoldButton>) { ++released; });
    button->Release();
    EXPECT_EQ(released, 0);
    button->state = HoldButton::kPressed;
    EXPECT_TRUE(button->IsHeld());
    button->Release();
    button->Release();
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(button->IsHeld());
}

TEST_F(ControlComponentTest, TheSpawnerPlacesOnItsThirtyFirstCallAndCountsFromMinusOneAfter)
{
    Ref<RE::GameObject> spawnerObject = New<RE::GameObject>(Str("spawner"));
    Ref<RandomIntervalSpawner> spawner = spawnerObject->AddComponent<RandomIntervalSpawner>();
    GameTests::SetResource(RandomIntervalSpawner::kPlacedAsset, New<RE::GameObject>(Str("spawn")));
    GameTests::SetRandomAnswer(0.0f);
    for (int32_t call = 1; call <= 30; ++call)
        spawner->Update();
    EXPECT_EQ(spawner->placed.Get(), nullptr);
    spawner->Update();
    ASSERT_TRUE(spawner->placed);
    EXPECT_EQ(spawner->placed->get_parent().Get(), spawnerObject->get_transform().Get());
    EXPECT_EQ(spawner->count, -1);
    EXPECT_EQ(spawner->limit, 0);
    GameTests::SetResource(RandomIntervalSpawner::kPlacedAsset, nullptr);
}

TEST_F(ControlComponentTest, MoveActionsStopOnADestroyedTargetAndEndOnTheLeadersLastPosition)
{
    Ref<RE::Transform> moved = MakeObject("moved", {0.0f, 0.0f, 0.0f});
    Ref<LocalMoveAction> local = New<LocalMoveAction>(moved, 1.0f, Vector3{4.0f, 0.0f, 0.0f});
    local->Start();
    local->Update(0.5f);
    EXPECT_FLOAT_EQ(moved->get_localPosition().x, 2.0f);
    RE::Object::Destroy(moved->get_gameObject());
    local->Update(0.1f);
    EXPECT_TRUE(local->get_IsDone());

    Ref<RE::Transform> mover = MakeObject("mover", {0.0f, 0.0f, 0.0f});
    Ref<RE::Transform> leader = MakeObject("leader", {10.0f, 0.0f, 0.0f});
    Ref<FollowMoveAction> follow = New<FollowMoveAction>(mover, leader, 1.0f);
    follow->Start();
    for (int32_t i = 1; i <= 4; ++i)
    {
        leader->set_position({10.0f + static_cast<float>(i), 0.0f, 0.0f});
        follow->Update(0.25f);
    }
    EXPECT_FLOAT_EQ(mover->get_position().x, 14.0f);
    EXPECT_TRUE(follow->get_IsDone());

    Ref<RE::Transform> still = MakeObject("still", {0.0f, 0.0f, 0.0f});
    Ref<VelocityMoveAction> velocity = New<VelocityMoveAction>(still, 1.0f, Vector3{0.0f, 8.0f, 0.0f}, Vector3{0.0f, 0.0f, 0.0f});
    velocity->Start();
    Frame(0.5f);
    velocity->Update(0.5f);
    EXPECT_FLOAT_EQ(still->get_localPosition().y, 4.0f) << "without velocity it is a plain eased move";
    velocity->Update(0.5f);
    EXPECT_FLOAT_EQ(still->get_localPosition().y, 8.0f);
}

TEST_F(ControlComponentTest, ATrailKeepsItsLengthWhateverTheSpeed)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("trail"));
    Ref<TrailKeeper> keeper = owner->AddComponent<TrailKeeper>();
    keeper->tracker = owner->AddComponent<MotionTracker>();
    keeper->trail = owner->AddComponent<RE::TrailRenderer>();
    keeper->length = 3.0f;
    keeper->maxTime = 2.0f;
    Frame(0.1f);
    keeper->tracker->distanceThisFrame = 0.0f;
    keeper->Update();
    EXPECT_FLOAT_EQ(keeper->trail->get_time(), 2.0f);
    keeper->tracker->distanceThisFrame = 2.0f * 3.0f * 0.1f;
    keeper->Update();
    EXPECT_FLOAT_EQ(keeper->trail->get_time(), 0.5f);
    Frame(0.0f);
    keeper->Update();
    EXPECT_FLOAT_EQ(keeper->trail->get_time(), 0.5f) << "a stopped clock keeps the time";
}

TEST_F(ControlComponentTest, TheControllerNoticeWaitsForDialogsVideosAndAttachedPads)
{
    StaticsOf<MessageDialog>() = {};
    StaticsOf<TrailKeeper>() = {};
    StaticsOf<InControl::InputManager>() = {};
    StaticsOf<InControl::InputManager>().lastFrame = -1;
    StaticsOf<Localisation>().instance = Cast<Localisation>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<Localisation>()));

    MessageDialog::Show(Str("other"), System::Array<System::String>::New(0), nullptr);
    TrailKeeper::CheckControllers();
    MessageDialog::Press(0);
    EXPECT_FALSE(MessageDialog::Current()) << "not over another dialog";

    Ref<ChoiceDialog> choice = New<RE::GameObject>(Str("dialog"))->AddComponent<ChoiceDialog>();
    choice->state = ChoiceDialog::kOpen;
    ChoiceDialog::set_Instance(choice);
    TrailKeeper::CheckControllers();
    ChoiceDialog::set_Instance(nullptr);
    EXPECT_FALSE(MessageDialog::Current()) << "not over a choice shown on the dialog itself";

    StaticsOf<TrailKeeper>().videoPlaying = true;
    TrailKeeper::CheckControllers();
    EXPECT_FALSE(MessageDialog::Current()) << "not over a video";
    StaticsOf<TrailKeeper>().videoPlaying = false;

    GameTests::Input().joystickNames = {"Pad"};
    InControl::InputManager::Update();
    TrailKeeper::CheckControllers();
    EXPECT_FALSE(MessageDialog::Current()) << "not with a pad attached";

    GameTests::Input().joystickNames = {};
    ++GameTests::Scene().frameCount;
    InControl::InputManager::Update();
    TrailKeeper::CheckControllers();
    Ref<MessageDialogRequest> notice = MessageDialog::Current();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text->ToUtf8(), "") << "a missing text shows empty";
    EXPECT_EQ((*notice->buttons)[0]->ToUtf8(), "");
    StaticsOf<Localisation>() = {};
}
} // namespace
