// The number field's parsing, the scene and frame-rate setters, the render-queue offsets and the
// list asset.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/controls/DecimalField.h"
#include "game/services/platform/LabelAttribute.h"
#include "game/world/shapes/RenderQueueOffsets.h"
#include "game/framework/utils/SceneLoader.h"
#include "game/world/elements/SceneChangeElement.h"
#include "game/world/sound/SoundRegionElement.h"
#include "game/tests/SceneDouble.h"

namespace
{
using Strings = std::vector<std::string>;

class SmallComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::TakeEngineCalls();
    }
};

TEST_F(SmallComponentTest, ANumberFieldDiscardsTypingThatDoesNotParseAndReadsZeroWhenCleared)
{
    Ref<DecimalField> field = New<DecimalField>(2.5);
    EXPECT_EQ(field->text->ToUtf8(), "2.5");
    struct Case
    {
        const char* typed;
        const char* text;
        double value;
    };
    for (const Case& c : {Case{"3.25", "3.25", 3.25}, Case{"3.2x", "3.25", 3.25}, Case{"abc", "3.25", 3.25}, Case{"-7", "-7", -7.0},
                          Case{"", "", 0.0}, Case{"1e3", "1e3", 1000.0}})
    {
        field->Take(Str(c.typed));
        EXPECT_EQ(field->text->ToUtf8(), c.text) << c.typed;
        EXPECT_EQ(field->value, c.value) << c.typed;
    }
    Ref<DecimalField> empty = New<DecimalField>();
    EXPECT_EQ(empty->text->ToUtf8(), "");
    EXPECT_EQ(empty->value, 0.0);
}

TEST_F(SmallComponentTest, ScenesLoadByNameAndTheFrameRateIsSetAtStart)
{
    Ref<SceneLoader> loader = New<RederEngine::GameObject>(Str("loader"))->AddComponent<SceneLoader>();
    loader->sceneName = Str("Menu");
    loader->Load();
    Ref<FrameRateSetter> setter = New<RederEngine::GameObject>(Str("rate"))->AddComponent<FrameRateSetter>();
    EXPECT_EQ(setter->frameRate, 60);
    setter->frameRate = 30;
    setter->Start();
    EXPECT_EQ(GameTests::TakeEngineCalls(), (Strings{"SceneManager.LoadScene Menu", "Application.targetFrameRate 30"}));
}

// A scene change forgets the last ambience first, so the next scene's is posted even when it repeats.
TEST_F(SmallComponentTest, ASceneChangeResetsTheAmbienceAndLoadsItsScene)
{
    SoundRegionElement::ResetAmbience();
    const std::string none = StaticsOf<SoundRegionElement>().lastAmbience->ToUtf8();
    StaticsOf<SoundRegionElement>().lastAmbience = Str("Forest_Ambience");
    Ref<SceneChangeElement> change = New<RederEngine::GameObject>(Str("change"))->AddComponent<SceneChangeElement>();
    change->OnInput(3, nullptr);
    EXPECT_EQ(StaticsOf<SoundRegionElement>().lastAmbience->ToUtf8(), "Forest_Ambience") << "no scene: nothing changes";
    EXPECT_TRUE(GameTests::TakeEngineCalls().empty());
    change->sceneName = Str("Cave");
    change->OnInput(0, nullptr);
    EXPECT_EQ(StaticsOf<SoundRegionElement>().lastAmbience->ToUtf8(), none);
    EXPECT_EQ(GameTests::TakeEngineCalls(), (Strings{"SceneManager.LoadScene Cave"}));
}

TEST_F(SmallComponentTest, QueueOffsetsCountFromTheTransparentQueueAndListAssetsStartEmpty)
{
    EXPECT_EQ(RenderQueueOffsets::QueueFor(-100), 2900);
    EXPECT_EQ(RenderQueueOffsets::QueueFor(25), 3025);
    EXPECT_EQ(New<LabelAttribute>(Str("4x3"))->label->ToUtf8(), "4x3");
}
} // namespace
