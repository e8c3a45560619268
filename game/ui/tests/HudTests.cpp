#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/timing/ActionManager.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/ui/Hud.h"

namespace
{
class HudTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<ActionManager>().instance = nullptr;
        hud = New<Hud>();
    }
    void TearDown() override { GameTests::ResetScene(); }

    static void HudFrame(float deltaTime)
    {
        GameTests::Scene().deltaTime = deltaTime;
        ActionManager::get_Instance()->Update();
    }

    Ref<Hud> hud;
};

TEST_F(HudTest, AHiddenHudTakesTheAddressAtOnceAndTheSameAddressChangesNothing)
{
    Ref<System::Object> item = New<System::Object>();
    hud->ChangeAddress(New<LevelAddress>(0, 1, 0), item, 3);
    EXPECT_TRUE(hud->shown);
    EXPECT_EQ(hud->shownItem, item);
    EXPECT_EQ(hud->shownValue, 3);
    hud->ChangeAddress(New<LevelAddress>(0, 1, 0), nullptr, 9);
    EXPECT_EQ(hud->shownValue, 3);
    EXPECT_FALSE(hud->animation);
}

TEST_F(HudTest, AnotherAddressHidesOverAFifthOfASecondAndOnlyTheLastUpdateFollows)
{
    hud->ChangeAddress(New<LevelAddress>(0, 1, 0), nullptr, 1);
    hud->ChangeAddress(New<LevelAddress>(0, 2, 0), nullptr, 2);
    ASSERT_TRUE(hud->animation);
    Ref<CallbackAction> first = hud->animation;
    HudFrame(0.1f);
    EXPECT_EQ(hud->shownValue, 1) << "the update waits for the HUD to hide";
    // A second change restarts the hide and replaces the waiting update.
    hud->ChangeAddress(New<LevelAddress>(0, 3, 0), nullptr, 3);
    EXPECT_TRUE(first->get_IsDone());
    HudFrame(0.15f);
    EXPECT_EQ(hud->shownValue, 1);
    HudFrame(0.05f);
    EXPECT_FALSE(hud->animation);
    EXPECT_TRUE(hud->shown);
    EXPECT_EQ(hud->shownAddress->level, 3);
    EXPECT_EQ(hud->shownValue, 3);
}
} // namespace
