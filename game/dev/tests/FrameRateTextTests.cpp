// The frame-rate text over the UI toolkit's texts, in the toolkit's engine world.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/dev/FrameRateText.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

class FrameRateTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        m_World.Open(kGameAssembly.fileName);
    }
    void TearDown() override { m_World.Close(); }
    static Ref<FrameRateText> MakeCounter(bool detailed)
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("rate"));
        owner->AddComponent<RE::RectTransform>();
        Ref<FrameRateText> counter = owner->AddComponent<FrameRateText>();
        counter->texts = System::Array<RE::UI::Text>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            Ref<RE::GameObject> label = New<RE::GameObject>(Str("label"));
            label->AddComponent<RE::RectTransform>();
            (*counter->texts)[i] = label->AddComponent<RE::UI::Text>();
        }
        counter->detailed = detailed;
        return counter;
    }
    static std::string Shown(const Ref<FrameRateText>& counter, int32_t i)
    {
        Ref<System::String> text = (*counter->texts)[i]->GetText();
        return text.Get() != nullptr ? text->ToUtf8() : std::string();
    }
    ToolkitTesting::ToolkitWorld m_World;
};

TEST_F(FrameRateTextTest, ShowsTheIntervalsAverageInEveryText)
{
    Ref<FrameRateText> counter = MakeCounter(false);
    counter->Step(0.25f, 15, 1.0f / 60.0f);
    EXPECT_EQ(Shown(counter, 0), "") << "within the interval nothing is shown";
    counter->Step(0.5f, 31, 1.0f / 60.0f);
    EXPECT_EQ(Shown(counter, 0), "62");
    EXPECT_EQ(Shown(counter, 1), "62");
    counter->Step(1.0f, 61, 1.0f / 60.0f);
    EXPECT_EQ(Shown(counter, 1), "60") << "the count since the last interval";
}

TEST_F(FrameRateTextTest, DetailShowsTheLowestInstantRateUntilTheButtonResetsIt)
{
    Ref<FrameRateText> counter = MakeCounter(true);
    counter->StartAt(0.0f, 0);
    counter->Step(0.1f, 6, 1.0f / 20.0f);
    EXPECT_EQ(Shown(counter, 0), "0 / 20") << "a new lowest shows at once";
    counter->Step(0.2f, 12, 1.0f / 60.0f);
    EXPECT_EQ(Shown(counter, 0), "0 / 20") << "a faster frame changes nothing within the interval";
    counter->Step(0.5f, 30, 1.0f / 60.0f);
    EXPECT_EQ(Shown(counter, 0), "60 / 20");
    Ref<RE::UI::Button> button = (*counter->texts)[0]->GetComponent<RE::UI::Button>();
    ASSERT_TRUE(RE::Object::OperatorBool(button));
    button->get_onClick()->Invoke();
    counter->Step(0.6f, 36, 1.0f / 50.0f);
    EXPECT_EQ(Shown(counter, 0), "60 / 50") << "reset by the click";
}
} // namespace
