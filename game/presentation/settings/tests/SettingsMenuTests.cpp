// The settings menu on the scene, input and UI doubles: showing and hiding on its own clips, the
// navigation wired for a page, the self-scrolling page and its pointer rest, and the switches
// bound to the option records through pooled rows.
#include <gtest/gtest.h>
#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/context/AssetRegistry.h"
#include "game/services/audio/SoundKit.h"
#include "game/framework/stores/OptionStore.h"
#include "game/presentation/menus/tests/MenuTestWorld.h"
#include "game/presentation/worldmap/WorldMapCanvas.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/settings/SettingsTab.h"
#include "game/presentation/settings/SettingsMenu.h"
#include "game/presentation/settings/SettingsRow.h"
#include "game/presentation/settings/ValueBar.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Slider.h"
#include "packages/ui-toolkit/core/Toggle.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/events/StandaloneInputModule.h"
#include "game/framework/stores/PlatformOptions.h"
#include "game/framework/stores/SharedOptions.h"

namespace
{
namespace RE = RederEngine;
namespace UI = RederEngine::UI;

constexpr uint32_t kShowSound = 11, kHideSound = 12, kPageSound = 13, kOnSound = 14, kOffSound = 15;

class SettingsMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetMenuWorld();
        StaticsOf<SettingsMenu>() = {};
        StaticsOf<OptionStore>() = {};
        StaticsOf<AkSoundEngine>() = {};
        GameTests::Clip().length = 0.5f;
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("menu"));
        owner->SetActive(false);
        menu = owner->AddComponent<SettingsMenu>();
        menu->canvasGroup = owner->AddComponent<RE::CanvasGroup>();
        menu->animation = owner->AddComponent<RE::Animation>();
        menu->showClip = Str("show");
        menu->hideClip = Str("hide");
        menu->showSound = kShowSound;
        menu->hideSound = kHideSound;
        menu->pageSound = kPageSound;
        menu->switchOnSound = kOnSound;
        menu->switchOffSound = kOffSound;
        menu->autoScrollSpeed = 0.5f;
        menu->closeControl = Control<UI::Button>("Close");
        menu->tabs = System::Array<SettingsTab>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*menu->tabs)[i] = New<SettingsTab>();
            (*menu->tabs)[i]->toggle = Control<UI::Toggle>(i == 0 ? "Tab0" : "Tab1");
        }
        menu->rowParent = New<RE::GameObject>(Str("rows"))->get_transform();
        menu->rowPrefabs = System::Array<RowPrefab>::New(3);
        const uint32_t keys[] = {SettingsPage::kSeparatorPool, SettingsPage::kTogglePool, SettingsPage::kValueBarPool};
        for (int32_t i = 0; i < 3; ++i)
        {
            (*menu->rowPrefabs)[i] = New<RowPrefab>();
            (*menu->rowPrefabs)[i]->poolKey = keys[i];
        }
        menu->Awake(); // the scene double woke it before its fields were set
        // The rows the pools hand out, each with controls of its own.
        for (int i = 0; i < 2; ++i)
        {
            Idle(SettingsPage::kSeparatorPool)->Add(Row("separator", 0));
            Idle(SettingsPage::kTogglePool)->Add(Row("switch", SettingsRow::kToggle));
        }
        Idle(SettingsPage::kValueBarPool)->Add(Row("bar", SettingsRow::kValueBar));
    }
    void TearDown() override
    {
        StaticsOf<SettingsMenu>() = {};
        StaticsOf<OptionStore>() = {};
        GameTests::ResetScene();
    }
    template<typename T>
    Ref<T> Control(const char* name)
    {
        Ref<RE::GameObject> object = New<RE::GameObject>(Str(name));
        object->AddComponent<RE::RectTransform>();
        return object->AddComponent<T>();
    }
    Ref<System::Collections::Generic::List<SettingsRow>> Idle(uint32_t key) { return menu->pools->get_Item(key)->idle; }
    Ref<SettingsRow> Row(const char* name, int32_t kind)
    {
        Ref<RE::GameObject> object = New<RE::GameObject>(Str(name));
        object->AddComponent<RE::RectTransform>();
        Ref<SettingsRow> row = object->AddComponent<SettingsRow>();
        row->kind = kind;
        if (kind == SettingsRow::kToggle)
            row->toggle = object->AddComponent<UI::Toggle>();
        if (kind == SettingsRow::kValueBar)
        {
            row->valueBar = object->AddComponent<ValueBar>();
            row->valueBar->slider = object->AddComponent<UI::Slider>();
        }
        object->SetActive(false);
        return row;
    }
    // Unscaled time moves on; the menu ticks.
    void Frame(float seconds)
    {
        GameTests::Scene().unscaledTime += seconds;
        GameTests::Input().unscaledDeltaTime = seconds;
        menu->Tick();
    }
    int Posted(uint32_t sound)
    {
        int count = 0;
        for (uint32_t posted : *StaticsOf<AkSoundEngine>().postedEvents)
            count += posted == sound;
        return count;
    }
    Ref<SettingsRow> Active(uint32_t key, int32_t index) { return (*menu->pools->get_Item(key)->active)[index]; }

    Ref<SettingsMenu> menu;
};

TEST_F(SettingsMenuTest, ShowingTwicePlaysTheShowClipOnceAndHidingWhileHidingDoesNothing)
{
    EXPECT_EQ(menu->get_State(), SettingsMenu::kHidden);
    menu->SetVisible(true);
    menu->SetVisible(true);
    EXPECT_EQ(menu->get_State(), SettingsMenu::kShown);
    EXPECT_EQ(Posted(kShowSound), 1);
    EXPECT_EQ(menu->timers->get_Count(), 2) << "the show clip's timer and the first page's fade";
    EXPECT_EQ(Posted(kPageSound), 1) << "the first tab opened its page";
    EXPECT_EQ(GameTests::Clip().played, "show") << "a state that does not play is never sampled";
    Frame(0.25f);
    EXPECT_FLOAT_EQ(GameTests::ClipTimeOf(menu->animation), 0.25f) << "sampled on unscaled time";

    menu->SetVisible(false);
    menu->SetVisible(false);
    EXPECT_EQ(menu->get_State(), SettingsMenu::kHiding);
    EXPECT_EQ(Posted(kHideSound), 1);
    EXPECT_EQ(GameTests::Clip().played, "hide");
    Frame(0.3f);
    EXPECT_EQ(menu->get_State(), SettingsMenu::kHiding);
    Frame(0.3f);
    EXPECT_EQ(menu->get_State(), SettingsMenu::kHidden);
    EXPECT_FALSE(menu->get_gameObject()->get_activeSelf());
    EXPECT_EQ(menu->timers->get_Count(), 0);
    menu->SetVisible(false);
    EXPECT_EQ(Posted(kHideSound), 1) << "hidden already";
}

TEST_F(SettingsMenuTest, TheUiManagersButtonShowsTheMenuAndHidingTheManagerHidesIt)
{
    Ref<UIManager> manager = New<RE::GameObject>(Str("UI"))->AddComponent<UIManager>();
    manager->SetShown(true);
    manager->OpenModalOverlay();
    EXPECT_EQ(menu->get_State(), SettingsMenu::kShown);
    manager->SetShown(false);
    EXPECT_EQ(menu->get_State(), SettingsMenu::kHiding);
}

TEST_F(SettingsMenuTest, TheMapCanvasSettingsButtonShowsTheMenuAndClosingItsOverlaysHidesIt)
{
    Ref<WorldMapCanvas> canvas = New<RE::GameObject>(Str("MapCanvas"))->AddComponent<WorldMapCanvas>();
    canvas->OnSettings(true);
    EXPECT_EQ(menu->get_State(), SettingsMenu::kShown);
    canvas->CloseOverlays();
    EXPECT_EQ(menu->get_State(), SettingsMenu::kHiding);
}

TEST_F(SettingsMenuTest, ShowMakesTheMenuFromTheRegistrysPrefabOnlyToShowIt)
{
    StaticsOf<SettingsMenu>() = {};
    SettingsMenu::Show(true); // no prefab: logged, nothing made
    EXPECT_FALSE(StaticsOf<SettingsMenu>().instance);

    GameTests::SetResource(AssetRegistry::SlotName(SettingsMenu::kPrefabSlot), menu->get_gameObject());
    AssetRegistry::ClearCache();
    SettingsMenu::Show(false);
    EXPECT_FALSE(StaticsOf<SettingsMenu>().instance) << "hiding makes no menu";
    SettingsMenu::Show(true);
    Ref<SettingsMenu> made = StaticsOf<SettingsMenu>().instance;
    ASSERT_TRUE(made);
    EXPECT_NE(made.Get(), menu.Get());
    EXPECT_EQ(made->get_State(), SettingsMenu::kShown);
    EXPECT_EQ(menu->get_State(), SettingsMenu::kHidden);
    SettingsMenu::Show(true);
    EXPECT_EQ(StaticsOf<SettingsMenu>().instance.Get(), made.Get()) << "one menu, kept";
    AssetRegistry::ClearCache();
}

TEST_F(SettingsMenuTest, AOneRowPageWiresCloseRowAndTabs)
{
    menu->SetVisible(true);
    (*menu->tabs)[1]->toggle->set_isOn(true); // the scroll page: one value bar
    Frame(0.2f);
    Frame(0.2f);
    ASSERT_EQ(menu->pools->get_Item(SettingsPage::kValueBarPool)->active->get_Count(), 1);
    Ref<UI::Selectable> bar = Active(SettingsPage::kValueBarPool, 0)->get_Control();
    Ref<UI::Selectable> close = menu->closeControl;
    Ref<UI::Selectable> firstTab = (*menu->tabs)[0]->toggle;
    EXPECT_EQ(close->get_navigation().get_selectOnDown().Get(), bar.Get());
    EXPECT_EQ(bar->get_navigation().get_selectOnUp().Get(), close.Get());
    EXPECT_EQ(bar->get_navigation().get_selectOnRight().Get(), close.Get());
    EXPECT_EQ(bar->get_navigation().get_selectOnDown().Get(), firstTab.Get());
    for (const Ref<SettingsTab>& tab : *menu->tabs)
        EXPECT_EQ(tab->toggle->get_navigation().get_selectOnUp().Get(), bar.Get());
    EXPECT_EQ(close->get_navigation().get_selectOnLeft().Get(), bar.Get());
    EXPECT_EQ(close->get_navigation().get_mode(), UI::NavigationMode::Explicit);
    EXPECT_EQ(menu->pools->get_Item(SettingsPage::kSeparatorPool)->active->get_Count(), 0) << "no separator before a group's first row";
}

TEST_F(SettingsMenuTest, TheScrollPageStandsUnderAPointerAndMovesAgainAfterItLeaves)
{
    menu->SetVisible(true);
    (*menu->tabs)[1]->toggle->set_isOn(true);
    Frame(0.2f);
    Frame(0.2f); // faded in: the page ticks from here
    Ref<ValueBar> bar = Active(SettingsPage::kValueBarPool, 0)->valueBar;
    ASSERT_EQ(bar->get_Value(), 1.0f);
    Frame(0.05f);
    EXPECT_EQ(bar->get_Value(), 1.0f) << "0.3 s have not passed since the page was bound";
    Frame(0.1f);
    EXPECT_FLOAT_EQ(bar->get_Value(), 0.95f) << "unscaled frame time x auto-scroll speed";

    Ref<UI::EventSystem> system = New<RE::GameObject>(Str("events"))->AddComponent<UI::EventSystem>();
    Ref<UI::StandaloneInputModule> module = system->get_gameObject()->AddComponent<UI::StandaloneInputModule>();
    system->OnEnable(); // the scene double wakes components but does not enable them
    system->currentModule = module;
    Ref<UI::PointerEventRecord> pointer = New<UI::PointerEventRecord>(system);
    pointer->hoveredObjects = New<System::Collections::Generic::List<RE::GameObject>>();
    pointer->hoveredObjects->Add(bar->get_gameObject());
    module->pointerRecords->set_Item(0, pointer);
    ASSERT_EQ(UI::EventSystem::get_current().Get(), system.Get());
    for (int i = 0; i < 5; ++i)
        Frame(0.2f);
    EXPECT_FLOAT_EQ(bar->get_Value(), 0.95f) << "stands while the pointer rests on it";

    pointer->hoveredObjects->Clear();
    Frame(0.2f);
    Frame(0.05f);
    EXPECT_FLOAT_EQ(bar->get_Value(), 0.95f) << "0.25 s after the pointer left";
    Frame(0.1f);
    EXPECT_FLOAT_EQ(bar->get_Value(), 0.9f);

    bar->set_Value(0.5f); // the player's own change restarts the wait
    Frame(0.2f);
    EXPECT_FLOAT_EQ(bar->get_Value(), 0.5f);
}

TEST_F(SettingsMenuTest, SwitchesWriteTheirOptionsAndARowBoundAgainReportsOnlyToItsNewPage)
{
    OptionStore::GetPlatformOptions(OptionStore::get_Current())->value = 1;
    menu->SetVisible(true);
    Frame(0.2f);
    Ref<SettingsRow> shared = Active(SettingsPage::kTogglePool, 0);
    Ref<SettingsRow> platform = Active(SettingsPage::kTogglePool, 1);
    EXPECT_TRUE(shared->toggle->get_isOn()) << "the shared switch starts on";
    EXPECT_TRUE(platform->toggle->get_isOn()) << "the platform option is 1";
    EXPECT_EQ(menu->pools->get_Item(SettingsPage::kSeparatorPool)->active->get_Count(), 1);
    EXPECT_EQ(Posted(kOnSound) + Posted(kOffSound), 0) << "binding is silent";

    platform->toggle->set_isOn(false);
    EXPECT_EQ(OptionStore::GetPlatformOptions(OptionStore::get_Current())->value, 0);
    EXPECT_EQ(Posted(kOffSound), 1);
    shared->toggle->set_isOn(false);
    EXPECT_FALSE(OptionStore::GetSharedOptions(OptionStore::get_Current())->flagA);

    // The other page and back: the pooled rows are bound again to the values they show.
    (*menu->tabs)[1]->toggle->set_isOn(true);
    Frame(0.2f);
    Frame(0.2f);
    (*menu->tabs)[0]->toggle->set_isOn(false);
    (*menu->tabs)[0]->toggle->set_isOn(true);
    Frame(0.2f);
    EXPECT_FALSE(OptionStore::GetSharedOptions(OptionStore::get_Current())->flagA);
    EXPECT_EQ(OptionStore::GetPlatformOptions(OptionStore::get_Current())->value, 0);
    EXPECT_EQ(Posted(kOnSound), 0);
    EXPECT_EQ(Posted(kOffSound), 2);
}
} // namespace
