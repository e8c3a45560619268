// The in-game menu's option switches over the UI toolkit: each shows the stored choice whenever
// it is shown, and a change reaches the option store (subtitles) or the kit's sound volume (effects).
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/PlayerPrefs.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/stores/OptionStore.h"
#include "game/presentation/hud/UIManagerPanels.h"
#include "game/presentation/settings/OptionSwitch.h"
#include "packages/ui-toolkit/core/Toggle.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"
#include "game/framework/stores/SharedOptions.h"

namespace
{
namespace RE = RederEngine;

class OptionSwitchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        SoundTests::InstallSoundKitDouble();
        m_World.Open(kGameAssembly.fileName);
        StaticsOf<OptionStore>() = {};
        RE::PlayerPrefs::SetInt(Str(GameDirector::kSecondVolumeKeyName), 100);
    }
    void TearDown() override { m_World.Close(); }
    // The switch wakes with its object, as the menu's prefab does when it is made.
    static Ref<OptionSwitch> MakeSwitch(int32_t option)
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Switch"));
        owner->SetActive(false);
        Ref<OptionSwitch> bound = owner->AddComponent<OptionSwitch>();
        bound->toggle = owner->AddComponent<RE::UI::Toggle>();
        bound->option = option;
        owner->SetActive(true);
        return bound;
    }
    static bool ShowSubtitles() { return OptionStore::GetSharedOptions(OptionStore::get_Current())->get_ShowSubtitles(); }
    ToolkitTesting::ToolkitWorld m_World;
};

TEST_F(OptionSwitchTest, SubtitlesSwitchShowsAndStoresTheSharedOption)
{
    Ref<OptionSwitch> subtitles = MakeSwitch(OptionSwitch::kSubtitles);
    EXPECT_TRUE(subtitles->toggle->get_isOn()) << "subtitles are on until turned off";
    subtitles->toggle->set_isOn(false);
    EXPECT_FALSE(ShowSubtitles());
    Ref<OptionSwitch> again = MakeSwitch(OptionSwitch::kSubtitles);
    EXPECT_FALSE(again->toggle->get_isOn()) << "a new switch shows the stored choice";
    again->toggle->set_isOn(true);
    EXPECT_TRUE(ShowSubtitles());

    // Hidden while the other switch turns the subtitles off, it shows the change when shown again.
    again->get_gameObject()->SetActive(false);
    subtitles->Store(false);
    again->get_gameObject()->SetActive(true);
    EXPECT_FALSE(again->toggle->get_isOn());
    EXPECT_FALSE(ShowSubtitles()) << "showing stores nothing back";
}

TEST_F(OptionSwitchTest, SoundSwitchSetsTheEffectsVolumeOnlyOnAChange)
{
    Ref<OptionSwitch> sound = MakeSwitch(OptionSwitch::kSoundEffects);
    EXPECT_TRUE(sound->toggle->get_isOn());
    SoundTests::TakeCalls();
    sound->toggle->set_isOn(false);
    EXPECT_EQ(SoundTests::TakeCalls(), std::vector<std::string>{"SetRTPCValue SoundVolume 0"});
    EXPECT_EQ(RE::PlayerPrefs::GetInt(Str(GameDirector::kSecondVolumeKeyName), 100), 0);
    sound->Store(false);
    EXPECT_TRUE(SoundTests::TakeCalls().empty()) << "storing the same choice leaves the kit alone";
    sound->toggle->set_isOn(true);
    EXPECT_EQ(SoundTests::TakeCalls(), std::vector<std::string>{"SetRTPCValue SoundVolume 100"});
    EXPECT_EQ(MakeSwitch(OptionSwitch::kSoundEffects)->toggle->get_isOn(), true);
}

// The pause menu is only scaled away, so its switches stay active behind the settings menu: a
// change on another switch shows on them at once, and a change made without one (the director's
// volume key) on the manager's screen event, which the menu wires to ShowStored.
TEST_F(OptionSwitchTest, AnActiveSwitchShowsChangesMadeElsewhere)
{
    Ref<OptionSwitch> paused = MakeSwitch(OptionSwitch::kSoundEffects);
    Ref<OptionSwitch> settings = MakeSwitch(OptionSwitch::kSoundEffects);
    Ref<OptionSwitch> subtitles = MakeSwitch(OptionSwitch::kSubtitles);
    settings->toggle->set_isOn(false);
    EXPECT_FALSE(paused->toggle->get_isOn());
    EXPECT_TRUE(subtitles->toggle->get_isOn()) << "the other option keeps its choice";

    Ref<UIManager::PlatformEvent> screenEvent = New<UIManager::PlatformEvent>();
    screenEvent->platforms = -1;
    screenEvent->onRaise = New<PlatformBoolEvent>();
    screenEvent->onRaise->AddCallback(OptionSwitch::BoolListener::FromLambda([paused](bool) { paused->ShowStored(); }));
    GameDirector::ToggleVolume(GameDirector::kSecondVolumeKeyName);
    EXPECT_FALSE(paused->toggle->get_isOn()) << "nothing told the switch yet";
    SoundTests::TakeCalls();
    screenEvent->Raise(true);
    EXPECT_TRUE(paused->toggle->get_isOn());
    EXPECT_TRUE(SoundTests::TakeCalls().empty()) << "showing the choice sets no volume";
    EXPECT_EQ(RE::PlayerPrefs::GetInt(Str(GameDirector::kSecondVolumeKeyName), 100), 100);
}
} // namespace
