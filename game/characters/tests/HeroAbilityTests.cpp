// The hero's own abilities on the real 2D world: the ground pound, clinging to and sliding down
// walls, the developer controls and the marking force zone.
#include <vector>
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/HeroAbilities.h"
#include "game/characters/tests/CharacterWorld.h"

namespace CharacterTests
{
class HeroAbilityTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        MakeGround(0.0f, -0.5f, 20.0f, 1.0f); // top at y 0
        hero = MakeWalker("hero", 0.0f, 0.5f);
        Frame(3);
        hero.ground->UpdateGround(false);
    }
    Ref<GroundPoundState> AddPound()
    {
        Ref<GroundPoundState> pound = hero.character->get_gameObject()->AddComponent<GroundPoundState>();
        pound->character = hero.character;
        pound->priority = 4;
        pound->strongPriority = 8;
        pound->poundAnimation = 5;
        pound->events = AbilityEventHandler::FromLambda([this](int32_t code) { codes.push_back(code); });
        return pound;
    }
    // Lifts the hero into the open air above the ground.
    void Lift()
    {
        hero.rigidbody->set_position({0.0f, 6.0f});
        Frame(6); // past the ground's grace time
        hero.ground->UpdateGround(false);
        ASSERT_FALSE(hero.ground->get_IsGrounded());
    }
    Walker hero;
    std::vector<int32_t> codes;
};

TEST_F(HeroAbilityTest, APoundStartedOnTheGroundLandsInItsFirstUpdate)
{
    Ref<GroundPoundState> pound = AddPound();
    ASSERT_TRUE(hero.ground->get_IsGrounded());
    for (int32_t index : {-1, 2})
    {
        pound->landingEffectIndex = index;
        codes.clear();
        ASSERT_TRUE(pound->TryBegin());
        EXPECT_EQ(pound->get_Priority(), 8) << "forced start: the strong priority";
        EXPECT_FALSE(pound->UpdateState());
        EXPECT_EQ(codes, (std::vector<int32_t>{0, 3, 2})) << "the landing effect's report comes first";
        EXPECT_FLOAT_EQ(hero.rigidbody->get_gravityScale(), 1.0f);
        hero.character->EndCurrentState();
    }
}

TEST_F(HeroAbilityTest, APoundHoversMoreThanAnEighthThenDivesAtEighteen)
{
    Lift();
    hero.rigidbody->set_drag(0.7f);
    hero.rigidbody->set_gravityScale(2.0f);
    Ref<GroundPoundState> pound = AddPound();
    Ref<ScriptedState> strong = AddState(hero, "strong", 9);
    ASSERT_TRUE(hero.character->TryChangeState(strong));
    EXPECT_FALSE(pound->TryBegin()) << "a stronger state runs";
    hero.character->EndCurrentState();
    Ref<ScriptedState> mild = AddState(hero, "mild", 2);
    ASSERT_TRUE(hero.character->TryChangeState(mild));
    ASSERT_TRUE(pound->TryBegin()) << "below the strong priority: forced";
    EXPECT_FLOAT_EQ(hero.rigidbody->get_gravityScale(), 0.0f);
    EXPECT_EQ(hero.rigidbody->get_velocity().y, 0.0f);

    Tick(GroundPoundState::kHoverTime);
    EXPECT_TRUE(pound->UpdateState());
    EXPECT_EQ(codes, (std::vector<int32_t>{0})) << "exactly 0.08 s still hovers";
    Tick(0.01f);
    EXPECT_TRUE(pound->UpdateState());
    EXPECT_TRUE(pound->UpdateState());
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 1}));
    EXPECT_FLOAT_EQ(hero.rigidbody->get_velocity().y, -18.0f);
    EXPECT_FLOAT_EQ(hero.rigidbody->get_gravityScale(), 1.0f) << "left at 1 whatever it was";
    EXPECT_FLOAT_EQ(hero.rigidbody->get_drag(), 0.7f);
}

TEST_F(HeroAbilityTest, APoundThrownUpDuringTheHoverEndsWithoutLanding)
{
    Lift();
    Ref<GroundPoundState> pound = AddPound();
    pound->startPriority = -1;
    ASSERT_TRUE(pound->TryBegin());
    hero.rigidbody->set_velocity({0.0f, 9.5f});
    EXPECT_FALSE(pound->UpdateState());
    EXPECT_EQ(codes, (std::vector<int32_t>{0}));
    EXPECT_FLOAT_EQ(hero.rigidbody->get_gravityScale(), 1.0f);
}

TEST_F(HeroAbilityTest, APoundUnderWayTakesTheStrongPriorityAfterASixthOfASecond)
{
    Ref<GroundPoundState> pound = AddPound();
    EXPECT_EQ(pound->get_Priority(), 4) << "idle: the stored priority";
    Ref<ScriptedState> strong = AddState(hero, "strong", 9);
    ASSERT_TRUE(hero.character->TryChangeState(strong));
    strong->priority = 3; // now the pound asks for the change instead of forcing it
    pound->strongPriority = 3;
    ASSERT_TRUE(pound->TryBegin());
    EXPECT_EQ(pound->get_Priority(), 4) << "asked: the stored priority for the start";
    Tick(0.17f);
    EXPECT_EQ(pound->get_Priority(), 3);
}
} // namespace CharacterTests
