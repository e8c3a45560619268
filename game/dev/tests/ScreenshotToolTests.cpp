#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "game/dev/ScreenshotTool.h"
#include "game/presentation/screens/tests/ScreenDouble.h"
#include "game/tests/SceneDouble.h"

namespace
{
TEST(ScreenshotToolTest, ACaptureWaitsThirtyFramesWithoutThePanelThenRunsAtFullSpeed)
{
    GameTests::ResetScene();
    GameTests::InstallScreenDouble();
    GameTests::ResetScreenDouble();
    GameTests::Scene().screenWidth = 1334;
    GameTests::Scene().screenHeight = 750;
    GameTests::Scene().timeScale = 0.5f;
    Ref<ScreenshotTool> tool = New<RederEngine::GameObject>(Str("tool"))->AddComponent<ScreenshotTool>();
    for (int frame = 0; frame < 30; ++frame)
        tool->Update();
    ASSERT_TRUE(tool->IsPanelShown());
    tool->sizeMultiplier = 3;
    EXPECT_EQ(tool->SizeLabel()->ToUtf8(), "4002 x 2250");

    tool->RequestCapture();
    EXPECT_EQ(RederEngine::Time::get_timeScale(), 0.0f);
    EXPECT_FALSE(tool->IsPanelShown());
    tool->RequestCapture(); // ignored while hidden
    for (int frame = 0; frame < 29; ++frame)
        tool->Update();
    EXPECT_TRUE(GameTests::Screen().captures.empty());
    tool->Update();
    ASSERT_EQ(GameTests::Screen().captures.size(), 1u);
    EXPECT_EQ(GameTests::Screen().captures[0].superSize, 3);
    EXPECT_EQ(GameTests::Screen().captures[0].fileName.rfind("Screenshot-", 0), 0u);
    EXPECT_EQ(RederEngine::Time::get_timeScale(), 1.0f) << "full speed afterwards, whatever it was before";
    for (int frame = 0; frame < 29; ++frame)
        tool->Update();
    EXPECT_FALSE(tool->IsPanelShown()) << "hidden for 30 frames after the capture too";
    tool->Update();
    EXPECT_TRUE(tool->IsPanelShown());
    EXPECT_EQ(GameTests::Screen().captures.size(), 1u);
}
} // namespace
