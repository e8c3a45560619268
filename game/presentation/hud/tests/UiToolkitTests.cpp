// The overlays, the segment meter, the slot row's slots and colour fades and the item selection
// screen over the UI toolkit's graphics, in the toolkit's engine world.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/session/context/AssetRegistry.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/presentation/controls/SlotRow.h"
#include "game/presentation/controls/AnimatedToggleButton.h"
#include "game/presentation/hud/HudOverlay.h"
#include "game/presentation/screens/ItemSelectScreen.h"
#include "game/presentation/hud/MeterElement.h"
#include "game/framework/stores/ReadinessGate.h"
#include "game/characters/hero/ItemCatalogue.h"
#include "game/presentation/hud/SegmentMeter.h"
#include "game/presentation/hud/UIManager.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Image.h"
#include "game/services/audio/tests/SoundLog.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

class UiToolkitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        SoundTests::InstallSoundKitDouble();
        m_World.Open(kGameAssembly.fileName);
    }
    void TearDown() override
    {
        StaticsOf<ItemSelectScreen>() = {};
        AssetRegistry::ClearCache();
        m_World.Close();
    }
    static Ref<RE::UI::Image> MakeImage(const char* name, const Ref<RE::Transform>& parent = nullptr)
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str(name));
        Ref<RE::RectTransform> rect = owner->AddComponent<RE::RectTransform>();
        if (parent)
            rect->SetParent(parent, false);
        return owner->AddComponent<RE::UI::Image>();
    }
    ToolkitTesting::ToolkitWorld m_World;
};

// ---- Slot rows and their switchers

class SlotRowTest : public UiToolkitTest
{
protected:
    void SetUp() override
    {
        UiToolkitTest::SetUp();
        Ref<RE::GameObject> rowObject = New<RE::GameObject>(Str("Row"));
        row = rowObject->AddComponent<SlotRow>();
        row->container = rowObject->get_transform();
        row->templates = System::Array<SpriteStateSwitcher>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            Ref<RE::GameObject> slotObject = New<RE::GameObject>(Str(i == 0 ? "Even" : "Odd"));
            Ref<SpriteStateSwitcher> slot = slotObject->AddComponent<SpriteStateSwitcher>();
            slot->states = System::Array<SpriteState>::New(2);
            for (int32_t s = 0; s < 2; ++s)
            {
                (*slot->states)[s] = New<SpriteState>();
                Ref<RE::Behaviour> effect = New<RE::GameObject>(Str("Effect"))->AddComponent<MeterSegment>();
                effect->get_transform()->SetParent(slotObject->get_transform(), false);
                effect->set_enabled(false);
                (*slot->states)[s]->effect = effect;
            }
            (*row->templates)[i] = slot;
        }
        row->onCountChanged = New<SlotCountEvent>();
        row->onCountChanged->AddCallback(RE::Events::RederAction1<int32_t>::FromLambda([this](int32_t n) { counts.push_back(n); }));
        row->Awake();
    }
    int32_t StateOf(int32_t i) { return row->GetSlot(i)->current; }
    bool EffectOn(int32_t slot, int32_t state) { return (*row->GetSlot(slot)->states)[state]->effect->get_enabled(); }

    Ref<SlotRow> row;
    std::vector<int32_t> counts;
};

TEST_F(SlotRowTest, NewSlotsComeFromTheTemplatesInTurnEmptyAndWithoutEffects)
{
    row->SetSlotCount(5);
    ASSERT_EQ(row->get_SlotCount(), 5);
    const char* expected[] = {"Even", "Odd", "Even", "Odd", "Even"};
    for (int32_t i = 0; i < 5; ++i)
    {
        Ref<SpriteStateSwitcher> slot = row->GetSlot(i);
        EXPECT_EQ(slot->get_gameObject()->get_name()->ToUtf8(), std::string(expected[i]) + "(Clone)");
        EXPECT_EQ(StateOf(i), 0);
        EXPECT_FALSE(EffectOn(i, 0)) << "an instant change leaves the effect alone";
        EXPECT_EQ(slot->get_transform()->get_parent().Get(), row->get_transform().Get());
        EXPECT_EQ(slot->get_transform()->get_localScale().x, 1.0f);
    }
}

TEST_F(SlotRowTest, CountsFillAndEmptyOnlyTheChangedSlots)
{
    row->SetSlotCount(5);
    row->SetCount(5);
    EXPECT_TRUE(EffectOn(1, 1)) << "a played change restarts the entered state's effect";
    row->SetCount(3);
    EXPECT_EQ(StateOf(2), 1);
    EXPECT_EQ(StateOf(3), 0);
    EXPECT_EQ(StateOf(4), 0);
    row->SetCount(3);
    EXPECT_EQ(counts, (std::vector<int32_t>{5, 3, 3})) << "the event fires even unchanged";

    row->GetSlot(1)->SetState(-1, false);
    EXPECT_EQ(StateOf(1), -1);
    EXPECT_FALSE(EffectOn(1, 1)) << "leaving a state disables its effect";
}

TEST(SpriteStateFadeTest, ASecondChangeFadesFromWhereTheFirstStoppedInUnscaledTime)
{
    ToolkitTesting::StartToolkitRuntime(kGameAssembly);
    ToolkitTesting::ToolkitWorld world;
    world.Open(kGameAssembly.fileName);
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Slot"));
        owner->AddComponent<RE::RectTransform>();
        Ref<RE::UI::Image> image = owner->AddComponent<RE::UI::Image>();
        image->SetColor({0.0f, 0.0f, 0.0f, 1.0f});
        Ref<SpriteStateSwitcher> switcher = owner->AddComponent<SpriteStateSwitcher>();
        switcher->target = image;
        switcher->mode = SpriteState::kColourMode;
        switcher->states = System::Array<SpriteState>::New(2);
        (*switcher->states)[0] = New<SpriteState>();
        (*switcher->states)[0]->colour = {0.0f, 0.0f, 1.0f, 1.0f};
        (*switcher->states)[1] = New<SpriteState>();
        (*switcher->states)[1]->colour = {1.0f, 0.0f, 0.0f, 1.0f};
        switcher->current = 0;
        switcher->SetState(1, true);
        ToolkitTesting::s_UnscaledDeltaTime = 0.1f;
        switcher->Update();
        EXPECT_FLOAT_EQ(image->GetColor().r, 0.5f) << "an instant change still fades";
        switcher->SetState(0, false);
        switcher->Update();
        EXPECT_FLOAT_EQ(image->GetColor().r, 0.25f);
        EXPECT_FLOAT_EQ(image->GetColor().b, 0.5f);
        switcher->Update();
        EXPECT_FLOAT_EQ(image->GetColor().r, 0.0f);
        EXPECT_FLOAT_EQ(image->GetColor().b, 1.0f);
        switcher->Update();
        EXPECT_FALSE(switcher->get_enabled()) << "no fade left";
    }
    world.Close();
}

// ---- The segment meter

class SegmentMeterTest : public UiToolkitTest
{
protected:
    void SetUp() override
    {
        UiToolkitTest::SetUp();
        Ref<RE::GameObject> meterObject = New<RE::GameObject>(Str("Meter"));
        Ref<RE::RectTransform> bar = meterObject->AddComponent<RE::RectTransform>();
        bar->set_sizeDelta({400.0f, 20.0f});
        meter = meterObject->AddComponent<SegmentMeter>();
        meter->group = meterObject->AddComponent<RE::CanvasGroup>();
        meter->bar = bar;
        Ref<RE::GameObject> segmentObject = New<RE::GameObject>(Str("Segment"));
        Ref<RE::RectTransform> rect = segmentObject->AddComponent<RE::RectTransform>();
        rect->SetParent(bar, false);
        rect->set_sizeDelta({50.0f, 20.0f});
        Ref<MeterSegment> segment = segmentObject->AddComponent<MeterSegment>();
        segment->rect = rect;
        segment->firstHalf = MakeImage("First", rect);
        segment->secondHalf = MakeImage("Second", rect);
        meter->segmentTemplate = segment;
    }
    Ref<MeterSegment> Segment(int32_t i) { return (*meter->segments)[i]; }
    void Run(float seconds) { meter->timers->Update(seconds); }

    Ref<SegmentMeter> meter;
};

TEST_F(SegmentMeterTest, HalvesCountTwiceAndFadeFromTheLastSegmentBackwards)
{
    meter->Setup(true, 4, 1);
    EXPECT_EQ(meter->get_Current(), 8);
    EXPECT_EQ(meter->total, 8);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Segment(i)->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(Segment(4)->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(Segment(0)->rect->get_localScale().x, 2.0f) << "four segments of 50 fill the bar of 400";
    EXPECT_FLOAT_EQ(Segment(0)->rect->get_localPosition().x, 150.0f) << "laid from the right end";
    EXPECT_FLOAT_EQ(Segment(3)->rect->get_localPosition().x, -150.0f);
    Run(0.4f);
    EXPECT_EQ(meter->group->get_alpha(), 1.0f);

    meter->RemoveOne();
    Run(0.3f);
    EXPECT_EQ(Segment(3)->firstHalf->GetColor().a, 0.0f);
    EXPECT_EQ(Segment(3)->secondHalf->GetColor().a, 1.0f);
    meter->RemoveOne();
    Run(0.3f);
    EXPECT_EQ(Segment(3)->secondHalf->GetColor().a, 0.0f);
    EXPECT_EQ(meter->get_Current(), 6);
}

TEST_F(SegmentMeterTest, ACountPastTheSegmentsIsClampedAndNothingIsRemovedPastZero)
{
    meter->Setup(true, 9, 0);
    EXPECT_EQ(meter->get_Current(), 5);
    EXPECT_TRUE(Segment(4)->get_gameObject()->get_activeSelf());
    meter->Setup(true, 1, 0);
    meter->RemoveOne();
    Run(0.3f);
    EXPECT_EQ(Segment(0)->firstHalf->GetColor().a, 0.0f) << "one unit: the limit keeps the blend finite";
    EXPECT_FLOAT_EQ(Segment(0)->firstHalf->GetColor().r, 1.0f);
    meter->RemoveOne();
    EXPECT_EQ(meter->get_Current(), 0);
    meter->Setup(false, 0, 0);
    EXPECT_FALSE(meter->get_gameObject()->get_activeSelf());
}

TEST_F(SegmentMeterTest, TheMeterElementShowsTheRunningManagersMeterAndCountsItDown)
{
    Ref<MeterElement> element = New<RE::GameObject>(Str("Element"))->AddComponent<MeterElement>();
    element->OnInput(0, nullptr);
    EXPECT_FALSE(meter->segments) << "no manager runs: nothing to show";
    Ref<RE::GameObject> managerObject = New<RE::GameObject>(Str("UIManager"));
    managerObject->SetActive(false); // the manager's own wake is not part of this
    Ref<UIManager> manager = managerObject->AddComponent<UIManager>();
    manager->meter = meter;
    StaticsOf<UIManager>().instance = manager;
    element->halves = true;
    element->OnInput(0, nullptr);
    EXPECT_EQ(meter->get_Current(), 8);
    element->OnInput(MeterElement::kRemoveOne, nullptr);
    EXPECT_EQ(meter->get_Current(), 7);
    StaticsOf<UIManager>().instance = nullptr;
}

// ---- The HUD overlay

class HudOverlayTest : public UiToolkitTest
{
protected:
    void SetUp() override
    {
        UiToolkitTest::SetUp();
        manager = New<UIManager>();
        Ref<RE::GameObject> overlayObject = New<RE::GameObject>(Str("Overlay"));
        Ref<RE::RectTransform> rect = overlayObject->AddComponent<RE::RectTransform>();
        overlay = overlayObject->AddComponent<HudOverlay>();
        overlay->canvasGroup = overlayObject->AddComponent<RE::CanvasGroup>();
        overlay->slotIcons = System::Array<RE::UI::Image>::New(1);
        (*overlay->slotIcons)[0] = MakeImage("Slot", rect);
        overlay->completeEffect = New<RE::GameObject>(Str("Complete"))->AddComponent<MeterSegment>();
        (*overlay->slotIcons)[0]->get_transform()->set_localScale({0.5f, 0.5f, 1.0f});
        // As the manager does: attached (and hidden) before the overlay's start ever runs.
        overlay->Attach(manager);
    }
    void Run(float seconds) { manager->get_Timers()->Update(seconds); }
    float Alpha() { return overlay->canvasGroup->get_alpha(); }
    bool Shown() { return overlay->get_gameObject()->get_activeSelf(); }

    Ref<UIManager> manager;
    Ref<HudOverlay> overlay;
};

TEST_F(HudOverlayTest, ACollectFadesTheHiddenRowInOverAQuarterOfTheFlight)
{
    EXPECT_FALSE(Shown());
    overlay->Collect(nullptr, 5.0f, 5.0f, 0.0f);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ((*overlay->slotIcons)[0]->get_transform()->get_localScale().x, 0.5f) << "the slot keeps its own scale";
    Run(0.1f);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    Run(0.1f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE((*overlay->slotIcons)[0]->get_enabled()) << "the slot waits for the icon";
    Run(0.6f);
    EXPECT_TRUE((*overlay->slotIcons)[0]->get_enabled());
    EXPECT_FALSE(overlay->flyer->get_gameObject()->get_activeSelf());
}

TEST_F(HudOverlayTest, ACollectCuttingAFlightShortStillTakesTheFirstPickupAway)
{
    Ref<RE::GameObject> first = New<RE::GameObject>(Str("first pickup"));
    Ref<RE::GameObject> second = New<RE::GameObject>(Str("second pickup"));
    overlay->Collect(nullptr, 5.0f, 5.0f, 0.0f, first);
    Run(0.4f);
    EXPECT_TRUE(RE::Object::OperatorBool(first)) << "held while its icon flies";
    overlay->Collect(nullptr, 1.0f, 1.0f, 0.0f, second);
    EXPECT_FALSE(RE::Object::OperatorBool(first)) << "its flight was cut short";
    EXPECT_TRUE(RE::Object::OperatorBool(second));
    Run(0.8f);
    EXPECT_FALSE(RE::Object::OperatorBool(second)) << "taken when its own flight lands";
}

TEST_F(HudOverlayTest, TheCompleteEffectRestartsAfterItsDelayWhenEverySlotIsLit)
{
    overlay->Collect(nullptr, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(overlay->completeEffect->get_enabled());
    Run(0.8f);
    Run(0.3f);
    EXPECT_FALSE(overlay->completeEffect->get_enabled());
    Run(0.05f);
    EXPECT_TRUE(overlay->completeEffect->get_enabled());
}

TEST_F(HudOverlayTest, ASecondCollectPutsTheFadeOffUntilFiveSecondsAfterItsArrival)
{
    overlay->Collect(nullptr, 0.0f, 0.0f, 0.0f);
    Run(1.0f);
    overlay->Collect(nullptr, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Alpha(), 1.0f) << "a shown row starts from its alpha";
    Run(0.8f); // the second arrival
    Run(4.9f);
    EXPECT_EQ(Alpha(), 1.0f) << "the first arrival's fade was stopped";
    Run(0.1f); // five seconds after the second arrival the fade starts
    Run(0.4f);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    Run(0.4f);
    EXPECT_FALSE(Shown());
}

// ---- The item selection screen

class ItemSelectTest : public UiToolkitTest
{
protected:
    void SetUp() override
    {
        UiToolkitTest::SetUp();
        Ref<ItemCatalogue> catalogue = RE::ScriptableObject::CreateInstanceGeneric<ItemCatalogue>();
        catalogue->icons0 = System::Array<RE::Sprite>::New(3);
        catalogue->icons1 = System::Array<RE::Sprite>::New(3);
        // The registry keeps a live asset in its slot.
        (*StaticsOf<AssetRegistry>().slots)[ItemSelectScreen::kCatalogueSlot] = catalogue;
        record = New<SharedProgressRecord>();
        StaticsOf<ItemSelectScreen>().record = record;

        screen = New<RE::GameObject>(Str("ItemSelect"))->AddComponent<ItemSelectScreen>();
        EXPECT_FALSE(screen->get_IsActive()) << "the screen hides when it wakes";
        screen->list0 = MakeList();
        screen->list1 = MakeList();
        screen->category1Selected = New<ItemChoiceEvent>();
        screen->category1Selected->AddCallback(RE::Events::RederAction1<int32_t>::FromLambda([this](int32_t v) { reported.push_back(v); }));
    }
    Ref<ItemListView> MakeList()
    {
        Ref<ItemListView> list = New<ItemListView>();
        Ref<RE::UI::Image> icon = MakeImage("Button");
        Ref<AnimatedToggleButton> button = icon->get_gameObject()->AddComponent<AnimatedToggleButton>();
        button->icon = icon;
        button->button = icon->get_gameObject()->AddComponent<RE::UI::Button>();
        list->buttonPrefab = button;
        list->container = New<RE::GameObject>(Str("List"))->get_transform();
        return list;
    }

    Ref<SharedProgressRecord> record;
    Ref<ItemSelectScreen> screen;
    std::vector<int32_t> reported;
};

TEST_F(ItemSelectTest, ACategoryOneChoiceIsStoredAndReportedWithTheOffset)
{
    screen->SetOpen(true);
    ASSERT_TRUE(screen->list1->buttons);
    EXPECT_EQ(screen->list1->buttons->get_Length(), 3);
    Ref<System::Array<AnimatedToggleButton>> built = screen->list1->buttons;
    screen->OnEnable();
    EXPECT_EQ(screen->list1->buttons.Get(), built.Get()) << "built once";

    screen->OnCategory1Chosen(2);
    EXPECT_EQ(reported, std::vector<int32_t>{7});
    EXPECT_EQ(record->GetSelected(1), 2);
}

TEST_F(ItemSelectTest, WhileTheReadinessGateIsHeldTheListsWaitForItsRelease)
{
    ReadinessGate::Hold();
    screen->SetOpen(true);
    EXPECT_FALSE(screen->list1->buttons) << "not while the stores are busy";
    screen->Update();
    ReadinessGate::Release();
    ASSERT_TRUE(screen->list1->buttons);
    EXPECT_EQ(screen->list1->buttons->get_Length(), 3);
    screen->Update();
    EXPECT_TRUE((*screen->list0->buttons)[1]->get_Locked()) << "locks taken from the record once built";
    EXPECT_EQ(screen->list0->selectedIndex, 0);
}

TEST_F(ItemSelectTest, AnEmptyCategoryBuildsNoButtonsAndSelectsNothing)
{
    Cast<ItemCatalogue>((*StaticsOf<AssetRegistry>().slots)[ItemSelectScreen::kCatalogueSlot])->icons1 = System::Array<RE::Sprite>::New(0);
    screen->SetOpen(true);
    screen->Update();
    ASSERT_TRUE(screen->list1->buttons);
    EXPECT_EQ(screen->list1->buttons->get_Length(), 0);
    EXPECT_EQ(screen->list0->selectedIndex, 0) << "the other category still refreshes";
}

TEST_F(ItemSelectTest, LockedItemsFollowTheRecordAndAStoredChoicePastTheButtonsSelectsTheFirst)
{
    record->SetSelected(0, 9);
    EXPECT_FALSE(ItemSelectScreen::HasChoices()) << "one item in each category";
    record->AddOwned(0, 2);
    EXPECT_TRUE(ItemSelectScreen::HasChoices());
    screen->SetOpen(true);
    screen->Update();
    EXPECT_FALSE((*screen->list0->buttons)[0]->get_Locked());
    EXPECT_TRUE((*screen->list0->buttons)[1]->get_Locked());
    EXPECT_FALSE((*screen->list0->buttons)[2]->get_Locked());
    EXPECT_EQ(screen->list0->selectedIndex, 0);
}

TEST_F(ItemSelectTest, ClosingAnInactiveScreenDoesNothingAndOnlyAnAskedCloseReportsBack)
{
    int closedCount = 0;
    screen->closed = System::Action::FromLambda([&] { ++closedCount; });
    screen->SetOpen(false);
    EXPECT_FALSE(screen->closing);
    screen->SetOpen(true);
    screen->OnCloseAnimationEnd();
    EXPECT_EQ(closedCount, 0);
    screen->SetOpen(true);
    screen->SetOpen(false);
    screen->OnCloseAnimationEnd();
    EXPECT_EQ(closedCount, 1);
    EXPECT_FALSE(screen->get_IsActive());
}
} // namespace
