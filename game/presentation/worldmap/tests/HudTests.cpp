// The world map panel: its slides between maps, the times, the collectible count-up and the
// new-hint markers by input mode.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include "api/core/GameObject.h"
#include "api/physics2d/Collider2D.h"
#include "api/text/TextMesh.h"
#include "game/presentation/hud/tests/TextDouble.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/timing/ActionManager.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/TouchEventArgs.h"
#include "game/presentation/worldmap/MarkerStatistic.h"
#include "game/presentation/worldmap/MapLevelMarker.h"
#include "game/presentation/worldmap/tests/MapTestWorld.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/presentation/menus/SelectableForwarder.h"
#include "game/services/input/TouchTarget.h"
#include "game/session/progress/SeenHintsStore.h"
#include "game/framework/localisation/LocalisationEntry.h"
#include "game/framework/localisation/Localisation.h"
#include "game/session/values/ValueDefinition.h"

namespace
{
using System::Collections::Generic::List;

class HudTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::InstallTextDouble();
        GameTests::InstallUiDouble();
        // The map's test world resets the scene, the camera and the input.
        world = std::make_unique<MapTests::MapTestWorld>(std::vector<int32_t>{1});
        StaticsOf<SeenHints>() = {};
        hud = New<RederEngine::GameObject>(Str("Panel"))->AddComponent<Hud>();
        hud->timeObjectiveKind = 4;
        hud->countText = New<RederEngine::GameObject>(Str("Count"))->AddComponent<RederEngine::TextMesh>();
        hud->fillIcon = nullptr;
        hud->Build();
    }
    void TearDown() override { GameTests::ResetScene(); }

    void Frame(float deltaTime)
    {
        GameTests::Scene().deltaTime = deltaTime;
        ActionManager::get_Instance()->Update();
        hud->Update();
    }
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f)
            Frame(0.05f);
    }
    // A map with objectives of the given kinds (objective 1 of kind 2 has collectibles).
    static Ref<MapLevelMarker> Node(std::vector<int32_t> kinds, int32_t total = 0, int32_t count = 0)
    {
        Ref<MapLevelMarker> node = New<RederEngine::GameObject>(Str("Node"))->AddComponent<MapLevelMarker>();
        node->definition = New<MarkerStatistics>();
        node->definition->entries = System::Array<MarkerStatistic>::New(static_cast<int32_t>(kinds.size()));
        for (size_t i = 0; i < kinds.size(); ++i)
        {
            (*node->definition->entries)[static_cast<int32_t>(i)] = New<MarkerStatistic>();
            (*node->definition->entries)[static_cast<int32_t>(i)]->kind = kinds[i];
        }
        node->total = total;
        node->count = count;
        return node;
    }

    std::unique_ptr<MapTests::MapTestWorld> world;
    Ref<Hud> hud;
};

TEST(HudTime, WholeMinutesAndTwoDigitSecondsRoundedDown)
{
    struct Case
    {
        float seconds;
        const char* text;
    } cases[] = {{NAN, "--:--"}, {59.9f, "0:59"}, {61.0f, "1:01"}, {0.0f, "0:00"}, {600.5f, "10:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(Hud::FormatTime(c.seconds)->ToUtf8(), c.text) << c.seconds;
}

TEST_F(HudTest, TheShownMapDoesNothingEvenWithAnotherNode)
{
    hud->ShowMap(New<LevelAddress>(0, 1, 0), Node({0, 1, 4}), true);
    EXPECT_TRUE(hud->IsShown());
    EXPECT_TRUE(hud->IsSliding());
    Run(0.3f);
    EXPECT_FALSE(hud->IsSliding());
    hud->ShowMap(New<LevelAddress>(0, 1, 0), Node({0, 1, 4}), true);
    EXPECT_FALSE(hud->IsSliding()) << "no slide for the shown address";
}

TEST_F(HudTest, AnotherMapDuringASlideInSlidesOutThenIn)
{
    hud->ShowMap(New<LevelAddress>(0, 1, 0), Node({0, 1, 4}), true);
    Frame(0.05f);
    hud->ShowMap(New<LevelAddress>(0, 2, 0), Node({0, 1, 4}), true);
    EXPECT_FALSE(hud->IsShown()) << "sliding out";
    EXPECT_EQ(hud->get_ShownAddress()->level, 1);
    Run(0.2f);
    EXPECT_TRUE(hud->IsShown()) << "the new map slides in";
    EXPECT_TRUE(hud->IsSliding());
    EXPECT_EQ(hud->get_ShownAddress()->level, 2);
}

// Hidden at once in the middle of its slide in, the panel is left with no slide and nothing to
// show afterwards; the next map shows with a slide of its own.
TEST_F(HudTest, HideNowEndsTheSlideAndWhatWasToFollowIt)
{
    hud->ShowMap(New<LevelAddress>(0, 1, 0), Node({0, 1, 4}), true);
    Frame(0.05f);
    hud->ShowMap(New<LevelAddress>(0, 2, 0), Node({0, 1, 4}), true);
    hud->HideNow();
    EXPECT_FALSE(hud->IsShown());
    EXPECT_FALSE(hud->IsSliding());
    Run(0.3f);
    EXPECT_FALSE(hud->IsShown()) << "the map queued behind the slide does not show";
    EXPECT_EQ(hud->get_ShownAddress()->level, 1);
    hud->ShowMap(New<LevelAddress>(0, 2, 0), Node({0, 1, 4}), true);
    EXPECT_TRUE(hud->IsShown());
    EXPECT_TRUE(hud->IsSliding());
}

// The panel's focus components take part in navigation only while it shows: a level's menus
// would otherwise find the world-space panel behind them.
TEST_F(HudTest, ThePanelsFocusComponentsAreEnabledOnlyWhileItShows)
{
    Ref<Hud> panel = New<RederEngine::GameObject>(Str("Panel"))->AddComponent<Hud>();
    panel->countText = hud->countText;
    panel->fillIcon = nullptr;
    panel->panelTarget = New<RederEngine::GameObject>(Str("Target"))->AddComponent<TouchTarget>();
    panel->objectiveButtons = System::Array<TouchTarget>::New(1);
    (*panel->objectiveButtons)[0] = New<RederEngine::GameObject>(Str("Objective"))->AddComponent<TouchTarget>();
    panel->Build();
    hud = panel;
    Ref<SelectableForwarder> panelFocus = panel->focus;
    Ref<SelectableForwarder> objectiveFocus = (*panel->objectiveButtons)[0]->GetComponent<SelectableForwarder>();
    ASSERT_TRUE(panelFocus && objectiveFocus);
    auto enabled = [&] { return std::vector<bool>{panelFocus->get_enabled(), objectiveFocus->get_enabled()}; };
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false})) << "built hidden";
    panel->ShowMap(New<LevelAddress>(0, 1, 0), Node({0, 1, 4}), true);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true}));
    Run(0.3f);
    panel->Hide();
    Run(0.3f);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false})) << "hidden after its slide out";
    panel->ShowMap(New<LevelAddress>(0, 2, 0), Node({0, 1, 4}), true);
    panel->HideNow();
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false}));
}

TEST_F(HudTest, AnotherMapDuringASlideOutWaitsForItsEnd)
{
    hud->ShowMap(New<LevelAddress>(0, 1, 0), Node({0, 1, 4}), true);
    Run(0.3f);
    hud->Hide();
    Frame(0.05f);
    hud->ShowMap(New<LevelAddress>(0, 2, 0), Node({0, 1, 4}), true);
    EXPECT_FALSE(hud->IsShown());
    EXPECT_EQ(hud->get_ShownAddress()->level, 1) << "waits";
    Run(0.2f);
    EXPECT_TRUE(hud->IsShown());
    EXPECT_EQ(hud->get_ShownAddress()->level, 2);
}

TEST_F(HudTest, TheCountCountsUpToTheCollectedOverTheThresholdAndLeavesTheBadgeHidden)
{
    Ref<RederEngine::GameObject> badge = New<RederEngine::GameObject>(Str("Badge"));
    hud->completeBadge = badge;
    hud->ShowMap(New<LevelAddress>(0, 1, 0), Node({0, 2, 4}, 10, 5), true);
    EXPECT_EQ(hud->countText->get_text()->ToUtf8(), "0/10") << "the threshold of 10";
    // Frames of 0.05 s: the slide in takes 0.2 s, the count 1.2 s after it.
    std::vector<int32_t> shown;
    int32_t doneAt = -1;
    for (int32_t frame = 0; frame < 34; ++frame)
    {
        Frame(0.05f);
        if (frame > 4 && doneAt < 0 && !hud->countUp)
            doneAt = frame;
        const std::string text = hud->countText->get_text()->ToUtf8();
        shown.push_back(std::stoi(text.substr(0, text.find('/'))));
        EXPECT_EQ(text.substr(text.find('/')), "/10");
    }
    EXPECT_EQ(shown[3], 0) << "nothing counted during the slide";
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i], shown[i - 1]);
    for (int32_t value = 0; value <= 5; ++value)
        EXPECT_NE(std::find(shown.begin(), shown.end(), value), shown.end()) << value;
    EXPECT_EQ(shown.back(), 5);
    EXPECT_NEAR(doneAt, 27, 1) << "1.2 s after the 0.2 s slide";
    EXPECT_FALSE(badge->get_activeSelf()) << "5 of threshold 10";
}

TEST_F(HudTest, AFullCountShowsTheBadge)
{
    Ref<RederEngine::GameObject> badge = New<RederEngine::GameObject>(Str("Badge"));
    hud->completeBadge = badge;
    hud->ShowMap(New<LevelAddress>(0, 1, 0), Node({0, 2, 4}, 10, 10), true);
    Run(1.6f);
    EXPECT_EQ(hud->countText->get_text()->ToUtf8(), "10/10");
    EXPECT_TRUE(badge->get_activeSelf());
}

TEST_F(HudTest, MarkersShowOnlyInKeyboardTouchAndMouseModesForUnseenKinds)
{
    hud->objectiveButtons = System::Array<TouchTarget>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*hud->objectiveButtons)[i] = New<RederEngine::GameObject>(Str("Button"))->AddComponent<TouchTarget>();
    hud->markerPrefab = New<RederEngine::GameObject>(Str("Marker"))->AddComponent<RederEngine::Animation>();
    hud->Build();
    hud->ShowMap(New<LevelAddress>(0, 1, 0), Node({0, 1, 4}), true);
    SeenHints::get_Instance()->Add(4);
    for (int32_t mode : {1, 2, 4, 16, 32})
    {
        StaticsOf<GameInput>().Mode = mode;
        Frame(0.05f);
        const bool wanted = mode == 2 || mode == 16 || mode == 32;
        Ref<RederEngine::Animation> first = (*hud->markers)[0];
        EXPECT_EQ(first && first->get_gameObject()->get_activeSelf(), wanted) << "mode " << mode;
        Ref<RederEngine::Animation> seen = (*hud->markers)[1];
        EXPECT_FALSE(seen && seen->get_gameObject()->get_activeSelf()) << "kind 4 was seen";
    }
    // Opening the first hint (objective 1's kind, 1) hides its marker at once.
    Ref<TouchEventArgs> tap = New<TouchEventArgs>(RederEngine::Ray{}, 1, TouchEventArgs::kDirect, 0.0f, 0.0f);
    tap->Data = Box<int32_t>(0);
    hud->OnObjectiveTapped((*hud->objectiveButtons)[0], tap);
    EXPECT_FALSE((*hud->markers)[0]->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(SeenHints::get_Instance()->Contains(1));
}

TEST_F(HudTest, ATappedObjectiveShowsItsTextInTheBubbleOverTheButtonAndModeZeroHidesIt)
{
    hud->objectiveButtons = System::Array<TouchTarget>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*hud->objectiveButtons)[i] = New<RederEngine::GameObject>(Str("Button"))->AddComponent<TouchTarget>();
    Ref<TouchTarget> button = (*hud->objectiveButtons)[0];
    button->get_transform()->set_position({3.0f, 2.0f, 0.0f});
    button->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();
    Ref<RederEngine::GameObject> bubbleObject = New<RederEngine::GameObject>(Str("Bubble"));
    bubbleObject->get_transform()->set_position({0.0f, 0.0f, -1.0f});
    hud->bubble = bubbleObject->AddComponent<HintBubble>();
    hud->bubble->label = New<RederEngine::GameObject>(Str("BubbleText"))->AddComponent<RederEngine::TextMesh>();
    bubbleObject->SetActive(false);
    hud->Build();
    hud->ShowMap(New<LevelAddress>(0, 1, 0), Node({0, 1, 4}), true);
    Ref<TouchEventArgs> tap = New<TouchEventArgs>(RederEngine::Ray{}, 1, TouchEventArgs::kDirect, 0.0f, 0.0f);
    tap->Data = Box<int32_t>(0);
    hud->OnObjectiveTapped(button, tap);
    EXPECT_TRUE(bubbleObject->get_activeSelf());
    EXPECT_EQ(hud->bubble->label->get_text()->ToUtf8(), Hud::ObjectiveText(1, 0.0f)->ToUtf8());
    const RederEngine::Vector3 at = bubbleObject->get_transform()->get_position();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, -1.0f) << "the bubble keeps its depth";
    hud->SetMode(0);
    EXPECT_FALSE(bubbleObject->get_activeSelf());
}

TEST_F(HudTest, WithoutABottomInsetTheShownPanelKeepsItsScale)
{
    EXPECT_FLOAT_EQ(hud->Anchor(1, {0.0f, 0.0f, 0.0f}).factor, 1.0f);
    EXPECT_FLOAT_EQ(hud->Anchor(0, {0.0f, 0.0f, 0.0f}).factor, 1.0f);
}

TEST_F(HudTest, ANodeWithFewerThanThreeObjectivesShowsTheRowsItHas)
{
    hud->timeText = New<RederEngine::GameObject>(Str("Time"))->AddComponent<RederEngine::TextMesh>();
    GameTests::TakeLogEntries();
    hud->ShowMap(New<LevelAddress>(0, 1, 0), Node({0, 2}, 4, 1), true);
    const std::vector<std::string> logged = GameTests::TakeLogEntries();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "0|Hud: the map node Node has no time objective (fewer than three objectives)"), logged.end())
        << "a content error, said so";
    EXPECT_FALSE(hud->timeText->get_gameObject()->get_activeSelf());
    Run(1.6f);
    EXPECT_EQ(hud->countText->get_text()->ToUtf8(), "1/4");
}

TEST_F(HudTest, TheTimeRowShowsTheTargetAgainstNoBest)
{
    hud->timeText = New<RederEngine::GameObject>(Str("Time"))->AddComponent<RederEngine::TextMesh>();
    Ref<MapLevelMarker> node = Node({0, 1, 4});
    (*node->definition->entries)[2]->target = 75.0f;
    hud->ShowMap(New<LevelAddress>(0, 1, 0), node, true);
    EXPECT_TRUE(hud->timeText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(hud->timeText->get_text()->ToUtf8(), "1:15 / --:--");
}

TEST_F(HudTest, ATapStartsTheShownMapOnlyOnceItStands)
{
    Ref<LevelAddress> played;
    hud->playCallback = System::ActionOf<LevelAddress>::FromLambda([&played](Ref<LevelAddress> a) { played = a; });
    hud->ShowMap(New<LevelAddress>(0, 3, 1), Node({0, 1, 4}), true);
    hud->OnPanelTapped(nullptr, nullptr);
    EXPECT_FALSE(played) << "still sliding";
    Run(0.3f);
    hud->OnPanelTapped(nullptr, nullptr);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->level, 3);
}

// The shown map's title is the level notice's localised title of its address; a map the table
// does not name shows its address.
TEST_F(HudTest, TheNameShowsTheMapsTitleOrItsAddress)
{
    Ref<Localisation> localisation = Cast<Localisation>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<Localisation>()));
    localisation->languages = New<List<LocalisationLanguage>>();
    Ref<LocalisationLanguage> english = New<LocalisationLanguage>();
    english->entries = New<System::Collections::Generic::List<LocalisationEntry>>();
    english->language = Localisation::kEnglish;
    Ref<LocalisationEntry> title = New<LocalisationEntry>();
    title->key = Str("level_title_0.1.0.-1");
    title->text = Str("Meadow Path");
    english->entries->Add(title);
    localisation->languages->Add(english);
    StaticsOf<Localisation>().instance = localisation;
    hud->nameText = New<RederEngine::GameObject>(Str("Name"))->AddComponent<RederEngine::TextMesh>();

    hud->ShowMap(New<LevelAddress>(0, 1, 0), Node({0, 1, 4}), true);
    EXPECT_EQ(hud->nameText->get_text()->ToUtf8(), "Meadow Path");
    Run(0.3f);
    hud->ShowMap(New<LevelAddress>(0, 1, 1), Node({0, 1, 4}), true);
    Run(0.3f);
    EXPECT_EQ(hud->nameText->get_text()->ToUtf8(), "0.1.1.-1");
    StaticsOf<Localisation>() = {};
}

// An objective's description is its entry in the definitions asset, told by the localisation:
// a time value in minutes and seconds, any other as its number; without the asset the kind's own
// text key stands in.
TEST_F(HudTest, AnObjectivesTextComesFromItsDefinition)
{
    Ref<Localisation> localisation = Cast<Localisation>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<Localisation>()));
    localisation->languages = New<List<LocalisationLanguage>>();
    Ref<LocalisationLanguage> english = New<LocalisationLanguage>();
    english->language = Localisation::kEnglish;
    localisation->languages->Add(english);
    StaticsOf<Localisation>().instance = localisation;
    EXPECT_EQ(Hud::ObjectiveText(4, 65.0f)->ToUtf8(), "objective_4");

    Ref<ValueDefinitions> definitions = Cast<ValueDefinitions>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ValueDefinitions>()));
    definitions->list = New<ValueDefinitionList>();
    for (int32_t kind : {ValueDefinition::kWholeNumber, ValueDefinition::kTime})
    {
        Ref<ValueDefinition> definition = New<ValueDefinition>();
        definition->kind = kind;
        definitions->list->Add(definition);
    }
    GameTests::SetResource(ValueDefinitions::kAssetName, definitions);
    EXPECT_EQ(Hud::ObjectiveText(0, 7.0f)->ToUtf8(), "7");
    EXPECT_EQ(Hud::ObjectiveText(1, 65.0f)->ToUtf8(), "1:05");
    GameTests::SetResource(ValueDefinitions::kAssetName, nullptr);
    StaticsOf<Localisation>() = {};
}
} // namespace
