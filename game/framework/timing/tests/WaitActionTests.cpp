#include <cmath>
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/timing/ActionManager.h"
#include "game/tests/SceneDouble.h"
#include "game/framework/utils/VectorListUtils.h"
#include "game/framework/timing/WaitAction.h"

namespace
{
using RederEngine::Vector2;
using Points = VectorListUtils::Points;

class WaitActionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<ActionManager>().instance = nullptr;
    }
    void TearDown() override { GameTests::ResetScene(); }
    static void Frame(float deltaTime)
    {
        GameTests::Scene().deltaTime = deltaTime;
        ActionManager::get_Instance()->Update();
    }
    Ref<System::Action> Counter()
    {
        return System::Action::FromLambda([this] { ++calls; });
    }
    int calls = 0;
};

TEST_F(WaitActionTest, ANoWaitCallsOnTheManagersNextPassNeverInsideTheCall)
{
    WaitAction::CallAfter(Counter(), 0.0f);
    EXPECT_EQ(calls, 0);
    Frame(0.016f);
    EXPECT_EQ(calls, 1);
    Frame(0.016f);
    EXPECT_EQ(calls, 1) << "completes once";
    EXPECT_EQ(ActionManager::get_Instance()->get_Count(), 0) << "removed on the pass after it finished";
}

TEST_F(WaitActionTest, AStoppedGameClockNeverCompletesAndAStopNeverCalls)
{
    WaitAction::CallAfter(Counter(), 0.5f);
    for (int i = 0; i < 100; ++i)
        Frame(0.0f);
    EXPECT_EQ(calls, 0);
    Frame(0.5f);
    EXPECT_EQ(calls, 1);

    Ref<WaitAction> stopped = WaitAction::CallAfter(Counter(), 0.1f);
    Frame(0.05f);
    stopped->Stop();
    Frame(1.0f);
    EXPECT_EQ(calls, 1) << "its time ran out after the stop";
    EXPECT_TRUE(stopped->get_IsDone());
}

TEST_F(WaitActionTest, TheCompletionCarriesTheSenderAndTheTag)
{
    Ref<WaitAction> action = New<WaitAction>(0.2f);
    Ref<System::Object> tag = New<System::Object>();
    action->set_UserData(tag);
    Ref<System::Object> sender;
    Ref<System::Object> carried;
    action->add_Completed(ActionEventHandler::FromLambda([&](Ref<System::Object> s, Ref<ActionEventArgs> args) {
        sender = s;
        carried = args->UserData;
    }));
    action->Start();
    Frame(0.1f);
    EXPECT_FALSE(sender);
    Frame(0.1f);
    EXPECT_EQ(sender.Get(), action.Get());
    EXPECT_EQ(carried.Get(), tag.Get());
}

Ref<Points> MakePoints(std::initializer_list<Vector2> values)
{
    Ref<Points> points = New<Points>();
    for (const Vector2& v : values)
        points->Add(v);
    return points;
}

TEST(VectorListUtilsTest, SpreadMovesEachPointByItsShareOfTheLengthAndLeavesShortListsAlone)
{
    Ref<Points> points = MakePoints({{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}});
    VectorListUtils::Spread(points, 2.0f, 90.0f);
    EXPECT_FLOAT_EQ((*points)[0].y, 1.0f);
    EXPECT_NEAR((*points)[1].x, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ((*points)[1].y, 2.0f);
    EXPECT_NEAR((*points)[2].x, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ((*points)[2].y, 3.0f);

    Ref<Points> one = MakePoints({{4.0f, 5.0f}});
    VectorListUtils::Spread(one, 2.0f, 0.0f);
    EXPECT_EQ((*one)[0].x, 4.0f);
    VectorListUtils::Spread(MakePoints({}), 2.0f, 0.0f);

    Ref<VectorListUtils::PointArray> array = VectorListUtils::PointArray::New(2);
    VectorListUtils::Spread(array, 3.0f, 0.0f);
    EXPECT_FLOAT_EQ((*array)[1].x, 3.0f) << "arrays serve as well";
}

TEST(VectorListUtilsTest, ScaleAndTranslateWorkInPlace)
{
    Ref<Points> points = MakePoints({{3.0f, 5.0f}});
    VectorListUtils::ScaleAround(points, 2.0f, -1.0f, {1.0f, 1.0f});
    EXPECT_EQ((*points)[0].x, 5.0f);
    EXPECT_EQ((*points)[0].y, -3.0f);
    VectorListUtils::Translate(points, {1.0f, 1.0f});
    EXPECT_EQ((*points)[0].x, 6.0f);
    EXPECT_EQ((*points)[0].y, -2.0f);
}

TEST(VectorListUtilsTest, CentroidAndBoundsOfNoPointsAreNotANumberAndInfinite)
{
    const Vector2 centroid = VectorListUtils::Centroid(MakePoints({}));
    EXPECT_TRUE(std::isnan(centroid.x) && std::isnan(centroid.y));
    const Vector2 low = VectorListUtils::Min(MakePoints({}));
    const Vector2 high = VectorListUtils::Max(MakePoints({}));
    EXPECT_TRUE(std::isinf(low.x) && low.x > 0.0f && std::isinf(low.y) && low.y > 0.0f);
    EXPECT_TRUE(std::isinf(high.x) && high.x < 0.0f && std::isinf(high.y) && high.y < 0.0f);

    Ref<Points> points = MakePoints({{1.0f, 4.0f}, {3.0f, -2.0f}});
    EXPECT_EQ(VectorListUtils::Centroid(points).x, 2.0f);
    EXPECT_EQ(VectorListUtils::Min(points).y, -2.0f);
    EXPECT_EQ(VectorListUtils::Max(points).x, 3.0f);

    Ref<VectorListUtils::PointArray> array = VectorListUtils::PointArray::New(2);
    (*array)[0] = {1.0f, 4.0f};
    (*array)[1] = {3.0f, -2.0f};
    EXPECT_EQ(VectorListUtils::Min(array).x, 1.0f);
    EXPECT_EQ(VectorListUtils::Min(array).y, -2.0f);
    EXPECT_EQ(VectorListUtils::Max(array).x, 3.0f);
    EXPECT_EQ(VectorListUtils::Max(array).y, 4.0f);
}
} // namespace
