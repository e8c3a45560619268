// The command indicator: which hint a command shows, where, and when it hides.
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "game/world/touch/CommandIndicator.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/session/config/GameConfig.h"
#include "game/characters/states/WalkToState.h"

namespace CharacterTests
{
class CommandIndicatorTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        indicator = New<RederEngine::GameObject>(Str("level"))->AddComponent<CommandIndicator>();
        indicator->hero = rig.hero;
    }
    WalkArgs Command(int32_t kind, float x, float y)
    {
        WalkArgs command{};
        command.kind = kind;
        command.point = {x, y};
        return command;
    }
    // Gives the command to the indicator and the hero, as the level runtime does.
    bool Route(WalkArgs command)
    {
        const bool ready = indicator->ShowCommand(command);
        rig.hero->HandleCommand(command);
        return ready;
    }
    bool Shown(int32_t hint) { return (*indicator->hints)[hint]->get_activeSelf(); }

    HeroRig rig;
    Ref<CommandIndicator> indicator;
};

TEST_F(CommandIndicatorTest, APointCommandShowsItsHintAndSteeringHidesIt)
{
    EXPECT_EQ(CommandIndicator::HintFor(0), CommandIndicator::kBodyHint);
    EXPECT_EQ(CommandIndicator::HintFor(1), CommandIndicator::kStopHint);
    EXPECT_EQ(CommandIndicator::HintFor(9), CommandIndicator::kNoHint);
    ASSERT_TRUE(Route(Command(3, 4.0f, 1.0f)));
    EXPECT_TRUE(Shown(CommandIndicator::kPointHint));
    EXPECT_TRUE(indicator->get_enabled());
    indicator->Update();
    const RederEngine::Vector3 p = (*indicator->hints)[CommandIndicator::kPointHint]->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(p.x, 4.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_TRUE(Route(Command(2, 1.0f, 0.0f)));
    EXPECT_FALSE(Shown(CommandIndicator::kPointHint));
    EXPECT_EQ(indicator->hintIndex, CommandIndicator::kNoHint);
    EXPECT_FALSE(indicator->get_enabled());
}

TEST_F(CommandIndicatorTest, AClearedTargetHidesTheHintAtTheNextFrame)
{
    Route(Command(3, 4.0f, 1.0f));
    rig.walk->ClearTarget();
    indicator->Update();
    EXPECT_FALSE(Shown(CommandIndicator::kPointHint));
}

TEST_F(CommandIndicatorTest, HiddenHintsAnswerEveryStepAndShowNothing)
{
    Ref<GameConfig> config = GameConfig::Create();
    config->hintsDisabled = true;
    StaticsOf<GameConfig>().instance = config;
    for (int32_t kind : {0, 1, 3})
    {
        EXPECT_TRUE(Route(Command(kind, 2.0f, 0.0f)));
        for (int32_t hint = 0; hint < 3; ++hint)
            EXPECT_FALSE(Shown(hint)) << kind;
    }
}
} // namespace CharacterTests
