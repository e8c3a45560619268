// The auto-run stretch with a hero on the real 2D world: the hero runs once the player has not
// touched for idleDelay, inputs switch the touch counting, and the finish scrolls the camera.
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/touch/HeroTouchControl.h"
#include "game/world/elements/AutoRunElement.h"

namespace CharacterTests
{
class AutoRunTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        runtime = New<RederEngine::GameObject>(Str("level"))->AddComponent<LevelRuntime>();
        runtime->hero = rig.hero;
        element = New<RederEngine::GameObject>(Str("auto-run"))->AddComponent<AutoRunElement>();
        element->heroValue = 7;
        Tick(10.0f); // well past the start of the clock
        element->Begin(runtime);
    }
    void TearDown() override
    {
        StaticsOf<CameraService>().instance = nullptr;
        StaticsOf<GameDirector>().Instance = nullptr;
        HeroWorldTest::TearDown();
    }
    // Marks the hero's last move so that a run step shows as a change.
    void Stand() { rig.hero->HandleCommand(Move(0.25f)); }
    static WalkArgs Move(float x)
    {
        WalkArgs command{};
        command.kind = AutoRunElement::kMoveCommand;
        command.point = {x, 0.0f};
        return command;
    }
    float LastMove() { return rig.hero->get_LastMoveCommand().point.x; }

    HeroRig rig;
    Ref<LevelRuntime> runtime;
    Ref<AutoRunElement> element;
};

TEST_F(AutoRunTest, WithoutTouchesTheHeroRunsAtOnceAndACountedTouchHoldsItBack)
{
    EXPECT_EQ(rig.hero->get_Character()->walkSpeed, 5.0f) << "the element's speed, handed over at the start";
    EXPECT_EQ(rig.hero->recordValue, 7) << "and its hero value";
    element->Update();
    EXPECT_EQ(LastMove(), 1.0f);
    EXPECT_EQ(rig.hero->get_LastMoveCommand().linkIndex, 1);

    EXPECT_TRUE(element->OnTouch(Move(0.5f)));
    Stand();
    Tick(2.9f);
    element->Update();
    EXPECT_EQ(LastMove(), 0.25f) << "within idleDelay of the touch";
    Tick(0.2f);
    element->Update();
    EXPECT_EQ(LastMove(), 1.0f);

    EXPECT_TRUE(element->OnTouch(Move(0.0f))) << "a touch on the centre line is taken";
    Stand();
    element->Update();
    EXPECT_EQ(LastMove(), 1.0f) << "but not counted";
    WalkArgs jump = Move(0.5f);
    jump.kind = 7;
    EXPECT_FALSE(element->OnTouch(jump));
}

TEST_F(AutoRunTest, TheMarkerStandsAtThePointUnderTheLevelsContent)
{
    EXPECT_FALSE(RederEngine::Object::OperatorBool(element->marker)) << "no prefab, no marker";
    Ref<RederEngine::Transform> content = New<RederEngine::GameObject>(Str("content"))->get_transform();
    content->SetParent(runtime->get_transform(), false);
    content->set_localPosition({3.0f, 0.0f, 0.0f});
    runtime->contentRoot = content;
    element->markerPrefab = New<RederEngine::GameObject>(Str("flag"));
    element->markerScale = 2.0f;
    element->pointX = 1.0f;
    element->pointY = 0.5f;
    element->Begin(runtime);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(element->marker));
    Ref<RederEngine::Transform> marker = element->marker->get_transform();
    EXPECT_EQ(marker->get_parent().Get(), content.Get());
    EXPECT_EQ(marker->get_localPosition().x, element->get_LocalPoint().x);
    EXPECT_EQ(marker->get_localPosition().y, element->get_LocalPoint().y);
    EXPECT_EQ(marker->get_localScale().x, 2.0f);
}

TEST_F(AutoRunTest, InputZeroStopsCountingTouchesAndOneCountsThemAgain)
{
    element->OnTouch(Move(0.5f));
    element->OnInput(0, nullptr);
    EXPECT_FALSE(element->OnTouch(Move(0.5f)));
    element->Update();
    EXPECT_EQ(LastMove(), 1.0f) << "the last touch is forgotten";

    element->OnInput(1, nullptr);
    EXPECT_TRUE(element->OnTouch(Move(0.5f)));
    Stand();
    element->Update();
    EXPECT_EQ(LastMove(), 0.25f);
}

TEST_F(AutoRunTest, TheFinishStopsTheHeroAndScrollsTheCameraBySpeedTimesFactor)
{
    Ref<CameraService> camera = CameraService::get_Instance();
    camera->set_LocalPosition({3.0f, 1.0f, -10.0f});
    Frame();
    element->OnInput(2, Box(2.0f));
    EXPECT_EQ(LastMove(), 0.0f) << "the hero stands";
    const float afterFinish = camera->get_LocalPosition().x;
    EXPECT_NEAR(afterFinish, 3.0f + 10.0f / 60.0f, 1e-4f);
    element->Update();
    EXPECT_NEAR(camera->get_LocalPosition().x, afterFinish + 10.0f / 60.0f, 1e-4f);
    EXPECT_EQ(camera->get_LocalPosition().y, 1.0f);
    EXPECT_EQ(LastMove(), 0.0f) << "no more runs after the finish";
}
TEST_F(AutoRunTest, TheFirstElementToStartIsTheModeComponentsListenerAndVetoesTapWalks)
{
    Ref<RederEngine::GameObject> directorObject = New<RederEngine::GameObject>(Str("director"));
    directorObject->SetActive(false);
    Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
    Ref<HeroTouchControl> control = New<RederEngine::GameObject>(Str("control"))->AddComponent<HeroTouchControl>();
    director->modeComponent = control;
    StaticsOf<GameDirector>().Instance = director;

    element->Begin(runtime);
    EXPECT_EQ(control->get_Listener().Get(), static_cast<GestureListener*>(element.Get()));
    Ref<AutoRunElement> second = New<RederEngine::GameObject>(Str("second"))->AddComponent<AutoRunElement>();
    second->Begin(runtime);
    EXPECT_EQ(control->gestureListener.Get(), static_cast<System::Object*>(element.Get())) << "the role is taken";

    Ref<GestureListener> listener = control->get_Listener();
    EXPECT_FALSE(listener->AllowWalk(WalkArgs::Create(false, 1, nullptr, nullptr, 3.0f, 0.0f))) << "a tap walk";
    EXPECT_TRUE(listener->AllowWalk(Move(0.5f)));
    EXPECT_TRUE(listener->ConfirmGrow({0.0f, 0.0f}, {0.0f, 1.0f}));
    EXPECT_TRUE(listener->BeginTouch(1, {0.0f, 0.0f, 0.0f}));

    RederEngine::Object::DestroyImmediate(element->get_gameObject(), false);
    second->Begin(runtime);
    EXPECT_EQ(control->gestureListener.Get(), static_cast<System::Object*>(second.Get())) << "a destroyed listener frees the role";
}
} // namespace CharacterTests
