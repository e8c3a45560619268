// The game's immediate-mode drawing on the engine's GUI: the developer overlay's rows (their
// clicks and the rows they take), the frame-rate label's scaled matrix and the GUI blocker.
#include "api/core/GameObject.h"
#include "api/imgui/Event.h"
#include "api/imgui/GUI.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/dev/DevOverlay.h"
#include "game/dev/tests/GuiWorld.h"
#include "game/dev/FrameRateLabel.h"
#include "game/dev/GuiBlocker.h"
#include "game/dev/ChoiceOption.h"

namespace GuiTests
{
namespace
{
using RederEngine::EventType;
using RederEngine::Rect;

constexpr int64_t kRepaint = int64_t(EventType::Repaint);
constexpr int64_t kLayout = int64_t(EventType::Layout);

class GuiDrawingTest : public GuiWorldTest
{
protected:
    void SetUp() override
    {
        GuiWorldTest::SetUp();
        overlay = New<RederEngine::GameObject>(Str("Overlay"))->AddComponent<DevOverlay>();
        overlay->pageMask = 1;
    }
    Ref<DevOverlay> overlay;
};

TEST_F(GuiDrawingTest, ARowDrawsOnlyOnItsPagesAndTakesItsHeight)
{
    const Rect row{20, 20, 330, 25};
    Ref<LabelOption> label = New<LabelOption>(Str("fps"), nullptr);
    Ref<TextOption> text = New<TextOption>(System::FuncOf<System::String, System::String>::FromLambda([](Ref<System::String> typed) { return typed; }), 10);
    Ref<ChoiceOption> choice = New<ChoiceOption>(Str("language"), New<System::Collections::Generic::List<System::Object>>(), nullptr, false, -1);
    Rect after[4]{};
    Pass(kRepaint, 0, 0, [&] {
        after[0] = label->DrawIfVisible(overlay, row);
        after[1] = text->DrawIfVisible(overlay, row);
        after[2] = choice->DrawIfVisible(overlay, row);
        label->mask = 8;
        after[3] = label->DrawIfVisible(overlay, row);
    });
    EXPECT_FLOAT_EQ(after[0].m_YMin, 45.0f);
    EXPECT_FLOAT_EQ(after[1].m_YMin, 270.0f) << "ten lines";
    EXPECT_FLOAT_EQ(after[2].m_YMin, 70.0f) << "a caption and a value";
    EXPECT_FLOAT_EQ(after[3].m_YMin, 20.0f) << "another page: nothing drawn";
    EXPECT_FLOAT_EQ(after[0].m_Height, 25.0f);
}

TEST_F(GuiDrawingTest, AClickOnAButtonOrAToggleRowActsOnceAndAChoiceStepsByItsArrows)
{
    const Rect row{20, 20, 330, 25};
    int32_t pressed = 0;
    Ref<ButtonOption> button = New<ButtonOption>(Str("go"), System::ActionOf<ButtonOption>::FromLambda([&pressed](Ref<ButtonOption>) { ++pressed; }));
    Click(100, 30, [&] { button->Draw(overlay, row); });
    EXPECT_EQ(pressed, 1);
    Click(100, 60, [&] { button->Draw(overlay, row); });
    EXPECT_EQ(pressed, 1) << "outside the row";

    Ref<ToggleOption> toggle = New<ToggleOption>(Str("renderers"), System::FuncOf<bool, bool>::FromLambda([](bool value) { return value; }), true);
    Click(30, 30, [&] { toggle->Draw(overlay, row); });
    EXPECT_FALSE(toggle->get_Value());

    Ref<System::Collections::Generic::List<System::Object>> items = New<System::Collections::Generic::List<System::Object>>();
    items->Add(Str("en"));
    items->Add(Str("fr"));
    Ref<ChoiceOption> choice = New<ChoiceOption>(Str("language"), items, System::FuncOf<int32_t, int32_t>::FromLambda([](int32_t index) { return index; }), false, 0);
    // The value row is the second: its arrows sit 10 above its centre, 20 wide at the right edge.
    Click(350 - 10, 45 + 12.5f, [&] { choice->Draw(overlay, row); });
    EXPECT_EQ(choice->index, 1) << "next";
    Click(350 - 30, 45 + 12.5f, [&] { choice->Draw(overlay, row); });
    EXPECT_EQ(choice->index, 0) << "previous";
}

TEST_F(GuiDrawingTest, TheFrameRateLabelDrawsAtTwiceTheScaleAndTheBlockerTurnsTheGuiOff)
{
    Ref<FrameRateLabel> label = New<RederEngine::GameObject>(Str("fps"))->AddComponent<FrameRateLabel>();
    RederEngine::Matrix4x4 drawnWith{};
    Pass(kRepaint, 0, 0, [&] {
        label->OnGUI();
        drawnWith = RederEngine::GUI::get_matrix();
    });
    EXPECT_FLOAT_EQ(drawnWith.e00, 2.0f);
    EXPECT_FLOAT_EQ(drawnWith.e11, 2.0f);

    Ref<GuiBlocker> blocker = New<RederEngine::GameObject>(Str("blocker"))->AddComponent<GuiBlocker>();
    blocker->area = {0.0f, 0.0f, 0.5f, 0.5f};
    bool enabledAfter = true;
    Pass(kLayout, 0, 0, [&] {
        blocker->OnGUI();
        enabledAfter = RederEngine::GUI::get_enabled();
    });
    EXPECT_FALSE(enabledAfter);
}
} // namespace
} // namespace GuiTests
