// The choice overlay's fades and presses and the direction arrows' alphas, over the UI toolkit's
// graphics in the toolkit's engine world.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/presentation/controls/ControlSchemeBridge.h"
#include "game/presentation/controls/DirectionIndicators.h"
#include "game/presentation/controls/SlotRow.h"
#include "game/presentation/controls/HoldButton.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/presentation/hud/ChoiceOverlay.h"
#include "game/presentation/controls/HeroControls.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

class ControlsToolkitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        m_World.Open(kGameAssembly.fileName);
    }
    void TearDown() override { m_World.Close(); }
    static Ref<RE::UI::Image> MakeImage(const char* name)
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str(name));
        owner->AddComponent<RE::RectTransform>();
        return owner->AddComponent<RE::UI::Image>();
    }
    ToolkitTesting::ToolkitWorld m_World;
};

class ChoiceOverlayTest : public ControlsToolkitTest
{
protected:
    void SetUp() override
    {
        ControlsToolkitTest::SetUp();
        Ref<RE::GameObject> rowObject = New<RE::GameObject>(Str("Row"));
        Ref<SlotRow> row = rowObject->AddComponent<SlotRow>();
        row->container = rowObject->get_transform();
        row->templates = System::Array<SpriteStateSwitcher>::New(1);
        Ref<RE::UI::Image> image = MakeImage("Slot");
        Ref<SpriteStateSwitcher> slot = image->get_gameObject()->AddComponent<SpriteStateSwitcher>();
        slot->target = image;
        slot->states = System::Array<SpriteState>::New(1);
        (*slot->states)[0] = New<SpriteState>();
        (*row->templates)[0] = slot;
        row->Awake();
        overlay = New<RE::GameObject>(Str("Overlay"))->AddComponent<ChoiceOverlay>();
        overlay->slots = row;
        overlay->Awake();
    }
    Ref<System::Array<ChoiceItem>> Items(int32_t count)
    {
        Ref<System::Array<ChoiceItem>> items = System::Array<ChoiceItem>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            (*items)[i] = New<ChoiceItem>();
            (*items)[i]->angle = 90.0f;
        }
        return items;
    }
    void Show(int32_t count)
    {
        overlay->Show(Items(count), System::ActionOf<int32_t>::FromLambda([this](int32_t i) { notes.push_back(i); }),
                      System::ActionOf<int32_t>::FromLambda([this](int32_t i) { notes.push_back(-1 - i); }));
    }
    Ref<RE::UI::Image> Image(int32_t i) { return Cast<RE::UI::Image>(overlay->slots->GetSlot(i)->target); }
    Ref<ChoiceOverlay> overlay;
    std::vector<int32_t> notes;
};

TEST_F(ChoiceOverlayTest, APressDuringTheFadeInIsIgnoredAndItsReleaseStillReported)
{
    Show(1);
    EXPECT_EQ(overlay->slots->get_SlotCount(), 1);
    EXPECT_EQ(Image(0)->GetColor().a, 0.0f);
    overlay->Press(0);
    overlay->timers->Update(0.15f);
    EXPECT_FLOAT_EQ(Image(0)->GetColor().a, 0.5f);
    overlay->Release(0);
    overlay->timers->Update(0.15f);
    EXPECT_EQ(Image(0)->GetColor().a, 1.0f);
    overlay->Press(1);
    EXPECT_EQ(notes, (std::vector<int32_t>{-1, 1})) << "the right trigger is slot 1 even without a second slot";
}

TEST_F(ChoiceOverlayTest, HidingFadesOutReleasesHeldSlotsAndDisablesTheImages)
{
    Show(2);
    overlay->timers->Update(0.3f);
    Ref<HoldButton> held = overlay->slots->GetSlot(1)->GetComponent<HoldButton>();
    ASSERT_TRUE(held);
    held->state = HoldButton::kPressed;
    overlay->Hide();
    overlay->Press(0);
    EXPECT_EQ(notes, (std::vector<int32_t>{-2})) << "the held slot is released, presses are ignored";
    overlay->timers->Update(0.3f);
    EXPECT_EQ(Image(0)->GetColor().a, 0.0f);
    EXPECT_FALSE(Image(0)->get_enabled());
}

TEST_F(ChoiceOverlayTest, APromptReachesTheOverlayThroughTheHerosCurrentLayout)
{
    Ref<RE::GameObject> holder = New<RE::GameObject>(Str("Director"));
    holder->SetActive(false);
    Ref<GameDirector> director = holder->AddComponent<GameDirector>();
    Ref<HeroControls> controls = holder->AddComponent<HeroControls>();
    director->modeComponent = controls;
    Ref<ControlSchemeBridge> layout = holder->AddComponent<ControlSchemeBridge>();
    layout->overlay = overlay;
    controls->current = layout;
    StaticsOf<GameDirector>().Instance = director;
    Ref<ChoicePrompt> prompt = ChoicePrompt::Attach(New<RE::GameObject>(Str("Element"))->get_transform(), nullptr, nullptr, Items(2));
    prompt->Show();
    EXPECT_EQ(overlay->slots->get_SlotCount(), 2);
    overlay->timers->Update(0.3f);
    prompt->Hide();
    overlay->timers->Update(0.3f);
    EXPECT_FALSE(Image(1)->get_enabled());
    StaticsOf<GameDirector>() = {};
}

class DirectionArrowsTest : public ControlsToolkitTest
{
protected:
    void SetUp() override
    {
        ControlsToolkitTest::SetUp();
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Arrows"));
        layout = owner->AddComponent<ControlLayout>();
        arrows = owner->AddComponent<DirectionArrows>();
        arrows->layout = layout;
        for (int32_t i = 0; i < 4; ++i)
            (*arrows->arrows)[i]->graphic = MakeImage("Arrow");
    }
    std::vector<float> Targets()
    {
        std::vector<float> targets;
        for (int32_t i = 0; i < 4; ++i)
            targets.push_back((*arrows->arrows)[i]->targetAlpha);
        return targets;
    }
    float Alpha(int32_t i) { return (*arrows->arrows)[i]->graphic->GetColor().a; }
    Ref<ControlLayout> layout;
    Ref<DirectionArrows> arrows;
};

TEST_F(DirectionArrowsTest, AnInputAtTheThresholdIsNotPressedAndTheHorizontalModeDimsNothingVertical)
{
    layout->mode = 1;
    arrows->Update();
    arrows->set_Shown(true);
    arrows->SetInput(0.1f, 1.0f);
    EXPECT_EQ(Targets(), (std::vector<float>{0.2f, 0.2f, 0.0f, 0.0f}));
    arrows->SetInput(-0.8f, 0.0f);
    EXPECT_EQ(Targets(), (std::vector<float>{0.2f, 1.0f, 0.0f, 0.0f}));
}

TEST_F(DirectionArrowsTest, HiddenArrowsFadeOutAtSevenPerSecondOfUnscaledTime)
{
    arrows->SetAll(1.0f);
    arrows->set_Shown(true);
    arrows->set_Shown(false);
    ToolkitTesting::s_UnscaledDeltaTime = 0.1f;
    arrows->Update();
    EXPECT_NEAR(Alpha(0), 0.3f, 1e-5f);
    arrows->Update();
    EXPECT_EQ(Alpha(3), 0.0f);
    ToolkitTesting::s_UnscaledDeltaTime = 0.0f;
}
} // namespace
