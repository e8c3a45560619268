// Animation asked for by number: when a state starts, stops or is redirected, the numbered input,
// and the choice of variants.
#include "game/characters/core/tests/CharacterWorld.h"

namespace CharacterTests
{
using Strings = std::vector<std::string>;

class AnimStatePlayerTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        walker = MakeWalker("animated", 0.0f, 0.0f);
        player = walker.player;
        player->currentIndex = -1;
    }
    Walker walker;
    Ref<RecordingPlayer> player;
};

TEST_F(AnimStatePlayerTest, AStateStartsOnceUnlessForced)
{
    player->Play(2);
    player->Play(2);
    player->PlayState(2, true);
    EXPECT_EQ(player->TakeCalls(), (Strings{"start 2", "start 2"}));
}

TEST_F(AnimStatePlayerTest, StoppingHappensOnceAndASilentStateBecomesCurrent)
{
    player->Play(3);
    player->Play(-1);
    player->Play(-1);
    EXPECT_EQ(player->currentIndex, -1);
    (*player->animStates)[6]->entries = System::Array<WeightedEntry>::New(0);
    player->Play(6);
    player->Play(6);
    EXPECT_EQ(player->currentIndex, 6);
    EXPECT_EQ(player->TakeCalls(), (Strings{"start 3", "stop", "stop"}));
}

TEST_F(AnimStatePlayerTest, ARedirectingStartMakesItsIndexCurrent)
{
    player->redirectFrom = 3;
    player->redirectTo = 5;
    player->Play(3);
    EXPECT_EQ(player->currentIndex, 5);
}

TEST_F(AnimStatePlayerTest, AnIndexPastTheEndFailsAndKeepsTheCurrentState)
{
    player->Play(1);
    EXPECT_THROW(player->Play(8), ThrownException);
    EXPECT_EQ(player->currentIndex, 1);
    EXPECT_THROW(player->set_Target(MakeGround(0.0f, -3.0f, 1.0f, 1.0f)), ThrownException) << "a component of another object";
}

TEST_F(AnimStatePlayerTest, TheNumberedInputRoundsHalvesToEven)
{
    EXPECT_FLOAT_EQ(Unbox<float>(player->HandleInput(1, Box(2.5f))), 0.5f);
    EXPECT_EQ(player->currentIndex, -1) << "a variant plays without becoming current";
    EXPECT_EQ(player->HandleInput(0, Box(3.5f)).Get(), nullptr);
    EXPECT_FLOAT_EQ(Unbox<float>(player->HandleInput(2, Box(0.0f))), 0.5f);
    EXPECT_EQ(player->TakeCalls(), (Strings{"variant 2", "start 4"}));
}

TEST_F(AnimStatePlayerTest, VariantsArePickedByKind)
{
    Ref<WeightedPicker> state = New<WeightedPicker>();
    state->entries = System::Array<WeightedEntry>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*state->entries)[i] = New<WeightedEntry>();
        (*state->entries)[i]->weight = i == 0 ? 0.0f : 5.0f; // cumulative: only the middle one has room
    }
    state->mode = 4;
    EXPECT_EQ(state->Choose().Get(), (*state->entries)[0].Get()) << "a sequence starts at its first";
    state->mode = 1;
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(state->Choose().Get(), (*state->entries)[1].Get()) << "only the middle one has weight";
    EXPECT_EQ((*state->thresholds)[2], 5.0f) << "the thresholds are a copy of the weights";
    (*state->entries)[2]->weight = 0.0f;
    Ref<WeightedPicker> even = New<WeightedPicker>();
    even->mode = 3;
    even->entries = state->entries;
    even->Choose();
    EXPECT_EQ((*even->thresholds)[2], 3.0f) << "a last weight of 0 makes the thresholds 1, 2, 3";
}
} // namespace CharacterTests
