// The palette element choosing a palette of a character's decoration: applied at hand-over or
// cross-faded on the decoration's timers.
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/camera/DecorationPieceBuilder.h"
#include "game/presentation/menus/CharacterPalette.h"
#include "game/world/decoration/BatchColorRange.h"
#include "game/world/decoration/PlacedSet.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
namespace RE = RederEngine;

class CharacterPaletteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        element = New<RE::GameObject>(Str("Palette"))->AddComponent<CharacterPalette>();
        Ref<RE::GameObject> hero = New<RE::GameObject>(Str("Hero"));
        Ref<PlacementLayout> layout = New<PlacementLayout>();
        layout->palettes = System::Array<LayoutPalette>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            (*layout->palettes)[i] = New<LayoutPalette>();
        painter = New<PlacedSet>(layout);
        painter->updateQueue = hero->AddComponent<ColorUpdateQueue>();
        painter->updateQueue->timers = New<TimerService>();
        painter->Init(-1);
        painter->add_PaletteChanged(PaletteChangedHandler::FromLambda([this](int32_t index, float duration) { changes.emplace_back(index, duration); }));
        hero->AddComponent<DecorationPieceBuilder>()->placedSet = painter;
        character = hero->get_transform();
    }
    void TearDown() override { GameTests::ResetScene(); }
    Ref<CharacterPalette> element;
    Ref<PlacedSet> painter;
    Ref<RE::Component> character;
    std::vector<std::pair<int32_t, float>> changes;
};

TEST_F(CharacterPaletteTest, TheDefaultIndexChangesNothingAndASetOneAppliesAtHandOver)
{
    element->SetCharacter(character);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(painter->get_PaletteIndex(), -1);
    element->paletteIndex = 2;
    element->SetCharacter(character);
    EXPECT_EQ(painter->get_PaletteIndex(), 2);
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, float>>{{2, 0.0f}})) << "applied at once";
    element->paletteIndex = 3;
    EXPECT_ANY_THROW(element->SetCharacter(character));
    EXPECT_EQ(painter->get_PaletteIndex(), 2) << "past the list nothing changes";
}

TEST_F(CharacterPaletteTest, ASecondBlendRestartsFromTheIndexLastSetOverTheWholeTime)
{
    element->blendTime = 2.0f;
    element->SetCharacter(character);
    element->BlendTo(1);
    Ref<TimerEntry> first = painter->runningTimer;
    painter->updateQueue->Step(0.5f);
    element->BlendTo(2);
    EXPECT_EQ(painter->previousPaletteIndex, 1);
    EXPECT_EQ(painter->get_PaletteIndex(), 2);
    ASSERT_NE(painter->runningTimer.Get(), first.Get());
    EXPECT_EQ(painter->runningTimer->duration, 2.0f);
    EXPECT_EQ(painter->runningTimer->elapsed, 0.0f) << "a full blend time again";
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, float>>{{1, 2.0f}, {2, 2.0f}}));
    EXPECT_ANY_THROW(element->BlendTo(-1));
}

TEST_F(CharacterPaletteTest, WiringHandsTheCharacterOverOnInputZeroAndBlendsOnInputOne)
{
    element->paletteIndex = 0;
    EXPECT_FALSE(element->OnInput(0, character));
    EXPECT_EQ(painter->get_PaletteIndex(), 0);
    element->OnInput(1, Box(1.6f));
    EXPECT_EQ(painter->get_PaletteIndex(), 2);
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, float>>{{0, 0.0f}, {2, 3.0f}}));
    EXPECT_ANY_THROW(element->OnInput(1, Str("two"))) << "not a boxed float";
}

TEST_F(CharacterPaletteTest, ACharacterWithoutPalettesIsLoggedRaisedAndKeptAndNoCharacterCannotBlend)
{
    EXPECT_ANY_THROW(element->BlendTo(0));
    Ref<RE::GameObject> bareObject = New<RE::GameObject>(Str("Bare"));
    bareObject->AddComponent<DecorationPieceBuilder>();
    Ref<RE::Component> bare = bareObject->get_transform();
    GameTests::TakeLogEntries();
    EXPECT_ANY_THROW(element->SetCharacter(bare)) << "a decoration of fewer than two palettes has no placed set";
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);
    EXPECT_ANY_THROW(element->BlendTo(0)) << "the stored character has no palettes either";
}
} // namespace
