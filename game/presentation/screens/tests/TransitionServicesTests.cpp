// The services beside the screen transition: the loading indicator's timed screen, the element
// singleton and the transition's focus on a world point.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/camera/CameraService.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "game/presentation/screens/LoadingIndicator.h"

namespace
{
namespace RE = RederEngine;

class TransitionServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<LoadingIndicator>() = {};
        StaticsOf<ElementSingleton>() = {};
        StaticsOf<TimeScaleControl>() = {};
    }
    void TearDown() override
    {
        StaticsOf<LoadingIndicator>() = {};
        StaticsOf<ElementSingleton>() = {};
        GameTests::ResetScene();
    }
    static float SlotScale() { return TimeScaleControl::get_Instance()->GetSlot(LoadingIndicator::kTimeScaleSlot).scale; }
};

TEST_F(TransitionServicesTest, TheLoadingScreenShowsForItsDurationWithGameTimeRunningThenRunsItsHandler)
{
    EXPECT_FALSE(LoadingIndicator::ShowScreen(nullptr, nullptr)) << "no indicator exists";
    GameTests::TakeLogEntries();

    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("loading"));
    Ref<LoadingIndicator> indicator = owner->AddComponent<LoadingIndicator>();
    indicator->Awake();
    indicator->displayDuration = 2.0f;
    Ref<RE::GameObject> screen = New<RE::GameObject>(Str("screen"));
    screen->SetActive(false);
    indicator->screens = System::Array<RE::GameObject>::New(1);
    (*indicator->screens)[0] = screen;
    owner->SetActive(false);

    int ended = 0;
    ASSERT_TRUE(LoadingIndicator::ShowScreen(System::Action::FromLambda([&ended] { ++ended; }), New<System::Object>()));
    EXPECT_TRUE(owner->get_activeSelf());
    EXPECT_TRUE(screen->get_activeSelf()) << "its first screen starts";
    EXPECT_EQ(SlotScale(), 1.0f);
    EXPECT_FALSE(LoadingIndicator::ShowScreen(nullptr, nullptr)) << "one screen at a time";

    GameTests::Scene().unscaledTime += 1.9f;
    indicator->Update();
    EXPECT_EQ(ended, 0);
    GameTests::Scene().unscaledTime += 0.1f;
    indicator->Update();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(owner->get_activeSelf());
    EXPECT_EQ(SlotScale(), TimeScaleControl::kNeutralScale) << "the time-scale slot is released";
    indicator->Update();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(LoadingIndicator::ShowScreen(nullptr, nullptr)) << "free again";
}

TEST_F(TransitionServicesTest, TheElementSingletonIsMadeOnceAndKeptAcrossSceneLoads)
{
    EXPECT_FALSE(ElementSingleton::get_Instance());
    ElementSingleton::Ensure();
    Ref<ElementSingleton> first = ElementSingleton::get_Instance();
    ASSERT_TRUE(RE::Object::OperatorBool(first));
    ElementSingleton::Ensure();
    EXPECT_EQ(ElementSingleton::get_Instance().Get(), first.Get());
    RE::Object::DestroyImmediate(first->get_gameObject());
    ElementSingleton::Ensure();
    EXPECT_TRUE(RE::Object::OperatorBool(ElementSingleton::get_Instance())) << "a destroyed one is made again";
}

TEST_F(TransitionServicesTest, FocusMovesTheCameraOntoThePointAtItsOwnDistance)
{
    Ref<ScreenTransition> transition = New<RE::GameObject>(Str("transition"))->AddComponent<ScreenTransition>();
    Ref<CameraService> camera = CameraService::get_Instance();
    camera->set_LocalPosition({0.0f, 0.0f, -12.0f});
    transition->Focus(3.0f, -2.0f, 0.0f);
    const RE::Vector3 at = camera->get_LocalPosition();
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.y, -2.0f);
    EXPECT_EQ(at.z, -12.0f);
}
} // namespace
