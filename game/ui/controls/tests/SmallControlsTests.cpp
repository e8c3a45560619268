// The window singleton's registration and the time-scale watcher's threshold and notices.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/tests/SceneDouble.h"
#include "game/ui/controls/tests/ControlsProbes.h"

namespace
{
namespace RE = RederEngine;

class SmallControlsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<ScreenSingleton>() = {};
    }
};

TEST_F(SmallControlsTest, ASecondWindowOfAClassRaisesWhileTheFirstLivesAndRegistersAfterIt)
{
    Ref<ScreenSingleton> first = New<RE::GameObject>(Str("first"))->AddComponent<ScreenSingleton>();
    EXPECT_EQ(ScreenSingleton::get_Instance<ScreenSingleton>().Get(), first.Get());
    EXPECT_FALSE(first->get_IsShown()) << "a window starts hidden";
    Ref<GameTests::OtherScreen> other = New<RE::GameObject>(Str("other"))->AddComponent<GameTests::OtherScreen>();
    EXPECT_EQ(ScreenSingleton::get_Instance<GameTests::OtherScreen>().Get(), other.Get()) << "each class has its own";

    Ref<RE::GameObject> secondObject = New<RE::GameObject>(Str("second"));
    EXPECT_THROW(secondObject->AddComponent<ScreenSingleton>()->Awake(), ThrownException);
    EXPECT_EQ(ScreenSingleton::get_Instance<ScreenSingleton>().Get(), first.Get());

    RE::Object::Destroy(first->get_gameObject());
    Ref<ScreenSingleton> third = New<RE::GameObject>(Str("third"))->AddComponent<ScreenSingleton>();
    EXPECT_EQ(ScreenSingleton::get_Instance<ScreenSingleton>().Get(), third.Get());
    third->SetShown(true);
    EXPECT_TRUE(third->get_IsShown());
}

TEST_F(SmallControlsTest, TheWatcherCountsTheThresholdAsNotAboveAndNotifiesEachListenerOnce)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("watcher"));
    Ref<TimeScaleWatcher> watcher = owner->AddComponent<TimeScaleWatcher>();
    Ref<System::Collections::Generic::List<bool>> heard = New<System::Collections::Generic::List<bool>>();
    watcher->listeners = System::Array<TimeScaleListener>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<GameTests::ScaleListenerProbe> probe = owner->AddComponent<GameTests::ScaleListenerProbe>();
        probe->heard = heard;
        (*watcher->listeners)[i] = probe;
    }
    GameTests::Scene().timeScale = 0.9f;
    EXPECT_FALSE(watcher->IsAbove());
    GameTests::Scene().timeScale = 1.0f;
    watcher->Update();
    EXPECT_EQ(heard->get_Count(), 2);
    heard->Clear();
    GameTests::Scene().timeScale = 0.5f;
    watcher->Update();
    watcher->Update();
    ASSERT_EQ(heard->get_Count(), 2);
    EXPECT_FALSE((*heard)[0]);
    EXPECT_FALSE((*heard)[1]);
}
} // namespace
