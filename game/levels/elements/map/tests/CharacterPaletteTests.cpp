// The palette element choosing a character's palette on the painter stand-in.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/levels/elements/map/CharacterPalette.h"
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
        painter = hero->AddComponent<PalettePainterStandIn>();
        painter->paletteCount = 3;
        character = hero->get_transform();
    }
    void TearDown() override { GameTests::ResetScene(); }
    Ref<CharacterPalette> element;
    Ref<PalettePainterStandIn> painter;
    Ref<RE::Component> character;
};

TEST_F(CharacterPaletteTest, TheDefaultIndexChangesNothingAndASetOneAppliesAtHandOver)
{
    element->SetCharacter(character);
    EXPECT_EQ(painter->shownIndex, -1);
    element->paletteIndex = 2;
    element->SetCharacter(character);
    EXPECT_EQ(painter->shownIndex, 2);
    element->paletteIndex = 3;
    EXPECT_ANY_THROW(element->SetCharacter(character));
}

TEST_F(CharacterPaletteTest, ASecondBlendRestartsFromTheIndexLastSetOverTheWholeTime)
{
    element->blendTime = 2.0f;
    element->SetCharacter(character);
    GameTests::Scene().time = 1.0f;
    element->BlendTo(1);
    GameTests::Scene().time = 1.5f;
    element->BlendTo(2);
    EXPECT_EQ(painter->blendFrom, 1);
    EXPECT_EQ(painter->shownIndex, 2);
    EXPECT_EQ(painter->blendStart, 1.5f);
    EXPECT_EQ(painter->blendDuration, 2.0f);
    EXPECT_ANY_THROW(element->BlendTo(-1));
}

TEST_F(CharacterPaletteTest, ACharacterWithoutAPainterIsLoggedRaisedAndKeptAndNoCharacterCannotBlend)
{
    EXPECT_ANY_THROW(element->BlendTo(0));
    Ref<RE::Component> bare = New<RE::GameObject>(Str("Bare"))->get_transform();
    GameTests::TakeLogEntries();
    EXPECT_ANY_THROW(element->SetCharacter(bare));
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);
    EXPECT_ANY_THROW(element->BlendTo(0)) << "the stored character has no painter either";
}
} // namespace
