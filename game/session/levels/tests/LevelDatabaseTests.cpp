// The level database's lookups and walks over a small world: previous and next maps across level
// boundaries, sub-maps, and the bounds of the direct and the Try lookups; a world's contents on
// entering and leaving, level opening from the world's sources, and the world video.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include "api/core/ScriptAttributes.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/world/content/ResourceSelector.h"
#include "game/world/content/ResourceSelectorPlatform.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "api/core/GameObject.h"
#include "api/core/SystemLanguage.h"
#include "game/session/context/AssetRegistry.h"
#include "game/services/audio/tests/BankSetFixture.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/world/camera/CameraService.h"
#include "game/framework/localisation/Localisation.h"
#include "game/session/interfaces/GameInput.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/session/interfaces/MessageDialog.h"
#include "game/world/video/WorldVideo.h"
#include "game/world/video/LevelVideoSubtitles.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/world/content/PictureTable.h"
#include "game/world/content/WorldResourceSet.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/stores/OptionStore.h"
#include "game/framework/stores/SharedOptions.h"
#include "plugins/native/ZintraFullScreenVideo.h"

namespace
{
using System::Collections::Generic::List;

Ref<LevelAddress> MapAddress(int32_t world, int32_t level, int32_t map, int32_t subMap)
{
    Ref<LevelAddress> address = New<LevelAddress>(world, level, map);
    address->subMap = subMap;
    return address;
}

std::string Text(const Ref<LevelAddress>& address)
{
    return LevelAddressText(address)->ToUtf8();
}

class LevelDatabaseTest : public testing::Test
{
protected:
    // One world whose levels have the given numbers of maps; map 0 of level 0 has two sub-maps.
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<LevelDatabase>().instance = nullptr;
        database = Cast<LevelDatabase>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<LevelDatabase>()));
        database->worlds = New<List<World>>();
        Ref<World> world = New<World>();
        world->levels = New<List<LevelEntry>>();
        for (int32_t count : {1, 3, 6})
        {
            Ref<LevelEntry> level = New<LevelEntry>();
            level->maps = New<List<MapRecord>>();
            for (int32_t i = 0; i < count; ++i)
            {
                Ref<MapRecord> map = New<MapRecord>();
                map->subMaps = New<List<MapRecord>>();
                level->maps->Add(map);
            }
            world->levels->Add(level);
        }
        for (int32_t i = 0; i < 2; ++i)
            (*(*world->levels)[0]->maps)[0]->subMaps->Add(New<MapRecord>());
        database->worlds->Add(world);
    }
    Ref<LevelDatabase> database;
};

TEST_F(LevelDatabaseTest, PreviousAndNextWalkAcrossLevelsAndKeepTheSubMap)
{
    struct Case
    {
        Ref<LevelAddress> from;
        const char* previous;
        const char* next;
    };
    const Case cases[] = {
        {MapAddress(0, 2, 0, -1), "0.1.2.-1", "0.2.1.-1"},
        {MapAddress(0, 1, 0, -1), "0.0.0.-1", "0.1.1.-1"},
        {MapAddress(0, 0, 0, -1), "null", "0.1.0.-1"},
        {MapAddress(0, 2, 4, 2), "0.2.3.2", "0.2.5.2"},
        {MapAddress(0, 2, 5, -1), "0.2.4.-1", "null"},
        {MapAddress(0, 1, 2, 1), "0.1.1.1", "0.2.0.1"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Text(database->GetPreviousAddress(c.from)), c.previous) << Text(c.from);
        EXPECT_EQ(Text(database->GetNextAddress(c.from)), c.next) << Text(c.from);
    }
}

TEST_F(LevelDatabaseTest, MapLookupsAndWorldBounds)
{
    Ref<MapRecord> map = (*(*database->GetWorld(0)->levels)[0]->maps)[0];
    EXPECT_EQ(database->GetMapAt(MapAddress(0, 0, 0, -1)).Get(), map.Get());
    EXPECT_EQ(database->GetMapAt(MapAddress(0, 0, 0, 0)).Get(), (*map->subMaps)[0].Get());
    EXPECT_EQ(database->GetMap(2, 5).Get(), (*(*database->GetWorld(0)->levels)[2]->maps)[5].Get());

    Ref<World> world = New<World>();
    EXPECT_FALSE(database->TryGetWorld(-1, world));
    EXPECT_EQ(world.Get(), nullptr);
    world = New<World>();
    EXPECT_FALSE(database->TryGetWorld(1, world));
    EXPECT_EQ(world.Get(), nullptr);
    EXPECT_TRUE(database->TryGetWorld(0, world));
    EXPECT_EQ(world.Get(), database->GetWorld(0).Get());

    EXPECT_THROW(database->GetWorld(1), ThrownException);
    EXPECT_THROW(database->GetMapAt(MapAddress(0, 0, 1, -1)), ThrownException);
    EXPECT_THROW(database->GetMapAt(MapAddress(0, 0, 0, 2)), ThrownException);
}

TEST_F(LevelDatabaseTest, RecordCopiesNamesAndTheWorldsEntryNeedItsDatabase)
{
    Ref<World> world = New<World>();
    world->name = Str("Forest");
    world->resources = RederEngine::ScriptableObject::CreateInstanceGeneric<ResourceSelector>();
    EXPECT_EQ(world->ResourceEntry().Get(), nullptr) << "no database yet";
    world->database = database;
    EXPECT_EQ(world->ResourceEntry().Get(), world->resources.Get());
    world->levels = New<System::Collections::Generic::List<LevelEntry>>();
    EXPECT_EQ(world->Clone()->name->ToUtf8(), std::string("Forest") + World::kCloneSuffix);

    Ref<MapRecord> map = New<MapRecord>();
    EXPECT_FALSE(map->HasIntro());
    map->introVideo = Str("intro");
    EXPECT_TRUE(map->HasIntro());
    Ref<System::String> asset = Str("meadow");
    map->SetAssetName(asset);
    map->SetAssetName(Str("meadow"));
    EXPECT_EQ(map->prefabName.Get(), asset.Get()) << "an equal name is not stored again";

    Ref<LevelEntry> level = New<LevelEntry>();
    level->name = Str("level_meadow");
    EXPECT_EQ(level->DisplayName()->ToUtf8(), "level_meadow") << "without a text the key shows";
}

TEST_F(LevelDatabaseTest, AMissingAssetIsLoggedAtEveryAttempt)
{
    GameTests::TakeLogEntries();
    EXPECT_EQ(LevelDatabase::get_Instance().Get(), nullptr);
    EXPECT_EQ(LevelDatabase::get_Instance().Get(), nullptr);
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 2u);
    GameTests::SetResource(LevelDatabase::kAssetName, database);
    EXPECT_EQ(LevelDatabase::get_Instance().Get(), database.Get());
}

TEST_F(LevelDatabaseTest, AWorldsContentsLoadOnEnteringUnloadOnLeavingAndDecideWhatMayBePlayed)
{
    Ref<World> world = database->GetWorld(0);
    EXPECT_TRUE(world->Accepts(MapAddress(0, 1, 0, -1))) << "no contents: every address";
    Ref<ResourceSelector> selector = ResourceSelector::Create();
    world->contents = New<List<RederEngine::ScriptableObject>>();
    world->contents->Add(selector); // an asset that is no content is passed over
    world->contents->Add(SoundTests::MakeBanks(selector, {{"Meadow", ""}, {"Lake", "lake-pack"}}));
    SoundTests::TakeCalls();

    world->NotifyEnter(MapAddress(0, 0, 0, -1), nullptr);
    world->NotifyLeave(MapAddress(0, 0, 0, -1), MapAddress(0, 1, 0, -1));
    world->NotifyEnter(MapAddress(0, 1, 0, -1), MapAddress(0, 0, 0, -1));
    world->NotifyLeave(MapAddress(0, 1, 0, -1), MapAddress(0, 1, 0, -1));
    EXPECT_EQ(SoundTests::TakeCalls(), (std::vector<std::string>{"LoadBank Meadow", "UnloadBank Meadow", "LoadBank Lake"}))
        << "leaving for the same address keeps the banks";

    EXPECT_TRUE(world->Accepts(MapAddress(0, 0, 0, -1)));
    EXPECT_FALSE(world->Accepts(MapAddress(0, 1, 2, -1))) << "the lake's pack is not there";
    selector->entries->items->Add(ResourceEntry::Make("lake-pack", "", 1));
    selector->OnEnable();
    EXPECT_TRUE(world->Accepts(MapAddress(0, 1, 2, -1)));
}

class LevelOpenTest : public LevelDatabaseTest
{
protected:
    void SetUp() override
    {
        LevelDatabaseTest::SetUp();
        Ref<Localisation> localisation = Cast<Localisation>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<Localisation>()));
        localisation->current = New<LocalisationLanguage>();
        localisation->current->language = Localisation::kEnglish;
        StaticsOf<Localisation>().instance = localisation;
        levels = ResourceSelector::Create();
        levels->entries->items->Add(ResourceEntry::Make("forest_1", "", 1));
        levels->OnEnable();
        world = database->GetWorld(0);
        GameTests::TakeLogEntries();
    }
    void TearDown() override { StaticsOf<Localisation>().instance = nullptr; }
    Ref<System::ActionOf<bool>> Answer()
    {
        return System::ActionOf<bool>::FromLambda([this](bool opened) { answers.push_back(opened); });
    }
    // A resource set over the level selector whose English companions come from a selector with
    // the given entry kind (5: it never answers).
    Ref<WorldResourceSet> SetWithCompanions(int32_t kind)
    {
        Ref<WorldResourceSet> set = Cast<WorldResourceSet>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<WorldResourceSet>()));
        set->levelSource = levels;
        Ref<ResourceSelector> companions = ResourceSelector::Create();
        companions->entries->items->Add(ResourceEntry::Make("forest_loc", "", kind));
        companions->OnEnable();
        set->languageEntries = System::Array<LanguageSourceEntry>::New(1);
        (*set->languageEntries)[0] = New<LanguageSourceEntry>();
        (*set->languageEntries)[0]->language = Localisation::kEnglish;
        (*set->languageEntries)[0]->source = companions;
        set->OnEnable();
        return set;
    }
    static bool LoggedUnavailable()
    {
        for (const std::string& entry : GameTests::TakeLogEntries())
            if (entry.find(LevelDatabase::kUnavailableKey) != std::string::npos)
                return true;
        return false;
    }
    Ref<ResourceSelector> levels;
    Ref<World> world;
    std::vector<bool> answers;
};

TEST_F(LevelOpenTest, ALevelOpensFromTheWorldsSourceOnceItsCompanionHasArrived)
{
    world->resources = levels;
    database->OpenLevel(world, Str("forest_1"), Answer());
    EXPECT_EQ(answers, std::vector<bool>{true}) << "no resource set: the world's own selector, no companion";

    world->resources = nullptr;
    world->resourceSet = SetWithCompanions(5);
    database->OpenLevel(world, Str("forest_1"), Answer());
    EXPECT_EQ(answers.size(), 1u) << "the level waits for its companion";
    world->resourceSet = SetWithCompanions(1);
    database->OpenLevel(world, Str("forest_1"), Answer());
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_FALSE(LoggedUnavailable());

    StaticsOf<Localisation>().instance = nullptr;
    world->resourceSet = SetWithCompanions(5);
    database->OpenLevel(world, Str("forest_1"), Answer());
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true})) << "no localisation: no companion to wait for";
}

TEST_F(LevelOpenTest, ALevelTheSourceCannotGiveShowsTheUnavailableMessageAndAnswersFalse)
{
    database->OpenLevel(world, Str("forest_1"), Answer());
    EXPECT_TRUE(LoggedUnavailable()) << "no source: the message, on the camera when it floats texts";
    world->resources = levels;
    for (const char* name : {"lake_1", ""})
    {
        database->OpenLevel(world, Str(name), Answer());
        EXPECT_TRUE(LoggedUnavailable()) << name;
    }
    database->OpenLevel(nullptr, Str("forest_1"), nullptr);
    EXPECT_TRUE(LoggedUnavailable()) << "no world and no handler";
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
}

class WorldVideoTest : public LevelDatabaseTest
{
protected:
    void SetUp() override
    {
        LevelDatabaseTest::SetUp();
        StaticsOf<MessageDialog>() = {};
        StaticsOf<FullScreenVideoBinding>() = {};
        GameInput::SetLevel(0);
        selector = ResourceSelector::Create();
        selector->entries->items->Add(ResourceEntry::Make("intro", "", 1));
        selector->OnEnable();
        auto list = dones = New<List<System::String>>();
        done = System::ActionOf<bool>::FromLambda([list](bool played) { list->Add(Str(played ? "true" : "false")); });
    }
    void TearDown() override
    {
        AssetRegistry::ClearCache();
        StaticsOf<Localisation>().instance = nullptr;
        if (!streaming.empty())
            std::filesystem::remove_all(streaming);
    }
    // The current language, and the video's English subtitles as a local file the selector lists.
    void SpeakAndListEnglishSubtitles(int32_t language)
    {
        Ref<Localisation> localisation = Cast<Localisation>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<Localisation>()));
        localisation->current = New<LocalisationLanguage>();
        localisation->current->language = language;
        StaticsOf<Localisation>().instance = localisation;
        streaming = testing::TempDir() + "world-video-streaming";
        const std::string folder = streaming + "/" + ResourceSelector::kLocalPrefix + selector->folder->ToUtf8();
        std::filesystem::create_directories(folder);
        GameTests::Scene().streamingAssetsPath = streaming;
        std::ofstream(folder + "/intro.en.srt") << "1\n00:00:00,300 --> 00:00:02,000\nThe hills are quiet.\n\n";
        selector->entries->items->Add(ResourceEntry::Make("intro.en.srt", "", 1));
        selector->OnEnable();
    }
    std::string Dones()
    {
        std::string text;
        for (int32_t i = 0; i < dones->get_Count(); ++i)
            text += (*dones)[i]->ToUtf8() + " ";
        return text;
    }
    Ref<ResourceSelector> selector;
    Ref<List<System::String>> dones;
    Ref<System::ActionOf<bool>> done;
    std::string streaming;
};

TEST_F(WorldVideoTest, ASkippedVideoIsDoneOnceAndHoldsTheInputAFewFramesMore)
{
    selector->soundBank = Str("VideoBank");
    GameTests::SetResource(AssetRegistry::kBankLoaderName, SoundTests::MakeBanks(selector, {{"VideoBank", ""}}));
    Ref<RederEngine::GameObject> camera = CameraService::get_Instance()->get_gameObject();
    SoundTests::TakeCalls();
    Ref<WorldVideo> video = database->PlayVideo(selector, Str("intro"), done);
    EXPECT_EQ(GameInput::GetLevel(), WorldVideo::kInputLevel) << "the game below gets no input while it plays";
    EXPECT_TRUE(FullScreenVideoBinding::get_IsPlaying());
    EXPECT_EQ(SoundTests::TakeCalls(), std::vector<std::string>{"LoadBank VideoBank"});
    GameTests::Scene().unscaledTime = 3.0f;
    GameTests::Scene().keysDown.insert(GameInput::kEscape);
    video->Tick();
    video->Tick();
    GameTests::Scene().keysDown.clear();
    StaticsOf<FullScreenVideoBinding>().lastDone->Invoke(); // the player's end after the stop
    EXPECT_EQ(Dones(), "true ");
    const std::vector<std::string> sounds = SoundTests::TakeCalls();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].rfind("PostEvent " + std::string(LevelDatabase::VideoEndSound) + " " + camera->get_name()->ToUtf8() + " ", 0), 0u) << "the end sound on the camera";
    EXPECT_EQ(sounds[1], "UnloadBank VideoBank");
    EXPECT_EQ(GameInput::GetLevel(), WorldVideo::kInputLevel);
    GameTests::Scene().unscaledTime = 3.1f;
    video->Tick();
    EXPECT_EQ(GameInput::GetLevel(), WorldVideo::kInputLevel);
    GameTests::Scene().unscaledTime = 3.16f;
    video->Tick();
    EXPECT_EQ(GameInput::GetLevel(), 0);
    EXPECT_EQ(Dones(), "true ");
}

// A host player that loads any URL and waits: the video stays on screen for the test to look at.
class WaitingVideoPlayer final : public FullScreenVideoHostPlayer
{
public:
    WaitingVideoPlayer() { last = this; }
    static inline WaitingVideoPlayer* last = nullptr;
    bool loadVideo(const std::string&) override { return true; }
    void playVideoPlayer() override {}
    void resume() override {}
    void unloadPlayer() override {}
    float videoWidth() override { return 192; }
    float videoHeight() override { return 108; }
    double currentTime() override { return 0; }
    bool isPlaying() override { return true; }
};

// The plug-in gets the video, its subtitle file (the current language's, from the selector) and a
// skip by touch, whose button is the picture beside the clips in the streaming assets.
TEST_F(WorldVideoTest, AWorldsVideoPlaysWithItsSubtitlesWithoutControlsAndIsSkippedByTouch)
{
    SpeakAndListEnglishSubtitles(Localisation::kEnglish);
    // A PNG's signature and the IHDR chunk of a 96 x 48 picture: the size is all the button reads.
    const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 96, 0, 0, 0, 48};
    std::ofstream(streaming + WorldVideo::kSkipImage, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    FullScreenVideoHost host;
    host.makePlayer = [] { return std::unique_ptr<FullScreenVideoHostPlayer>(new WaitingVideoPlayer()); };
    SetFullScreenVideoHost(host);
    database->PlayVideo(selector, Str("intro"), done);
    std::shared_ptr<ZintraFullScreenVideo> shown = ZintraFullScreenVideo::current();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->videoViewController()->showsPlaybackControls);
    ASSERT_NE(shown->skipButton(), nullptr) << "a touch shows the skip button";
    EXPECT_FALSE(shown->skipButton()->textButton);
    EXPECT_EQ(shown->skipButton()->imagePath, streaming + WorldVideo::kSkipImage);
    EXPECT_NEAR(shown->skipButton()->widthRatio, 0.12, 1e-6) << "the picture's aspect at the button's height";
    WaitingVideoPlayer::last->onPlayerReady();
    EXPECT_TRUE(shown->hasSubtitles());
    shown->finish();
    SetFullScreenVideoHost({});
}

// With the player's options turning subtitles off the plug-in gets no subtitle file.
TEST_F(WorldVideoTest, TheOptionsTurningSubtitlesOffLeaveThePlugInWithout)
{
    SpeakAndListEnglishSubtitles(Localisation::kEnglish);
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("director"));
    owner->SetActive(false);
    Ref<GameDirector> director = owner->AddComponent<GameDirector>();
    StaticsOf<GameDirector>().Instance = director;
    director->optionStore = OptionStore::get_Current();
    Ref<SharedOptions> options = OptionStore::GetSharedOptions(director->optionStore);
    options->flagA = false;
    OptionStore::SetSharedOptions(director->optionStore, options);
    FullScreenVideoHost host;
    host.makePlayer = [] { return std::unique_ptr<FullScreenVideoHostPlayer>(new WaitingVideoPlayer()); };
    SetFullScreenVideoHost(host);
    database->PlayVideo(selector, Str("intro"), done);
    std::shared_ptr<ZintraFullScreenVideo> shown = ZintraFullScreenVideo::current();
    ASSERT_NE(shown, nullptr);
    WaitingVideoPlayer::last->onPlayerReady();
    EXPECT_FALSE(shown->hasSubtitles());
    shown->finish();
    SetFullScreenVideoHost({});
    StaticsOf<GameDirector>().Instance = nullptr;
}

// The configuration can turn the world videos' subtitles off whatever the player's options say,
// and a push of the secondary input (under the single-button scheme: the jump button) skips.
TEST_F(WorldVideoTest, TheConfigurationHidesSubtitlesAndASecondaryPushSkips)
{
    SpeakAndListEnglishSubtitles(Localisation::kEnglish);
    Ref<GameConfig> config = GameConfig::Create();
    config->hideSubtitles = true;
    config->directionSnapping = true;
    (*config->directionSets)[0]->angles = System::Array<float>::New(1);
    StaticsOf<GameConfig>().instance = config;
    FullScreenVideoHost host;
    host.makePlayer = [] { return std::unique_ptr<FullScreenVideoHostPlayer>(new WaitingVideoPlayer()); };
    SetFullScreenVideoHost(host);
    Ref<WorldVideo> video = database->PlayVideo(selector, Str("intro"), done);
    std::shared_ptr<ZintraFullScreenVideo> shown = ZintraFullScreenVideo::current();
    ASSERT_NE(shown, nullptr);
    WaitingVideoPlayer::last->onPlayerReady();
    EXPECT_FALSE(shown->hasSubtitles());

    video->Tick();
    EXPECT_EQ(Dones(), "") << "nothing pushed yet";
    GameTests::Input().buttonsDown = {"Jump"};
    video->Tick();
    GameTests::Input().buttonsDown.clear();
    EXPECT_EQ(Dones(), "true ") << "the push skipped the video";
    shown->finish();
    SetFullScreenVideoHost({});
    StaticsOf<GameConfig>() = {};
}

// The subtitle file is the video's name in the current language; a language the selector lists
// none for, or no language at all, gives none. The bank is the source's, empty when it has none.
TEST_F(WorldVideoTest, SubtitlesAreLookedUpByTheVideosNameAndTheCurrentLanguage)
{
    const struct { const char* video; const char* code; const char* name; } names[] = {
        {"cutscene.webm", "en", "cutscene.en.srt"}, {"intro", "fr", "intro.fr.srt"}, {"a.b.webm", "de", "a.b.de.srt"}};
    for (const auto& n : names)
        EXPECT_EQ(LevelVideoSubtitles::SubtitleName(Str(n.video), Str(n.code))->ToUtf8(), n.name);

    SpeakAndListEnglishSubtitles(Localisation::kEnglish);
    selector->soundBank = Str("HillsBank");
    Ref<System::String> heard = Str("unset"), bank;
    Ref<ResourceSelector::PathCallback> hear = System::ActionOf<System::String>::FromLambda([&heard](Ref<System::String> path) { heard = path; });
    LevelVideoSubtitles::Load(selector, Str("intro"), hear, bank);
    ASSERT_TRUE(heard);
    EXPECT_TRUE(std::filesystem::exists(heard->ToUtf8())) << "the listed local file's path";
    EXPECT_EQ(bank->ToUtf8(), "HillsBank");

    StaticsOf<Localisation>().instance->current->language = int32_t(RederEngine::SystemLanguage::French);
    selector->soundBank = nullptr;
    LevelVideoSubtitles::Load(selector, Str("intro"), hear, bank);
    EXPECT_FALSE(heard) << "no subtitles in that language";
    EXPECT_EQ(bank->ToUtf8(), "") << "no bank";
}

TEST_F(WorldVideoTest, TheLoadsMayArriveInEitherOrderAndAMissingFileShowsNothing)
{
    for (bool fileFirst : {true, false})
    {
        Ref<WorldVideo> video = New<WorldVideo>();
        video->onDone = done;
        if (fileFirst)
            video->FileArrived(Str("intro"));
        else
            video->SubtitlesArrived(Str("text"));
        EXPECT_FALSE(video->playing);
        if (fileFirst)
            video->SubtitlesArrived(Str("text"));
        else
            video->FileArrived(Str("intro"));
        EXPECT_TRUE(video->playing) << fileFirst;
    }
    Ref<WorldVideo> missing = New<WorldVideo>();
    missing->onDone = done;
    missing->SubtitlesArrived(nullptr);
    missing->FileArrived(nullptr);
    EXPECT_FALSE(missing->playing);
    EXPECT_EQ(Dones(), "false ");
}

TEST_F(WorldVideoTest, AnUnavailableVideoAnswersFalseWhenItsDialogClosesAndPathNamesAreRefused)
{
    database->PlayVideo(selector, Str("outro"), done);
    ASSERT_TRUE(MessageDialog::Current());
    EXPECT_EQ(Dones(), "");
    MessageDialog::Press(0);
    EXPECT_EQ(Dones(), "false ");
    EXPECT_EQ(GameInput::GetLevel(), 0);

    dones->Clear();
    GameTests::TakeLogEntries();
    for (const char* name : {"../intro", "a/intro", "a\\intro", "..", ".", ""})
    {
        selector->entries->items->Add(ResourceEntry::Make(name, "", 1));
        selector->OnEnable();
        database->PlayVideo(selector, Str(name), done);
    }
    EXPECT_EQ(Dones(), "false false false false false false ");
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 6u);
    EXPECT_FALSE(MessageDialog::Current());
}

TEST(WorldVideoScalingTest, TheScalingModeFollowsTheWholeRatio)
{
    EXPECT_EQ(WorldVideo::ScalingModeFor(2436, 1125), 2);
    EXPECT_EQ(WorldVideo::ScalingModeFor(1334, 750), 1);
    EXPECT_EQ(WorldVideo::ScalingModeFor(2000, 1000), 2);
}
TEST(ResourceSelectorMenuTest, BothSelectorAssetsCarryTheirEditorMenuEntries)
{
    struct Case
    {
        ManagedClass* klass;
        const char* menu;
    };
    for (const Case& c : {Case{ManagedClassOf<ResourceSelector>(), "ZinTra/Resource Selector/Configuration"},
                          Case{ManagedClassOf<ResourceSelectorPlatform>(), "ZinTra/Resource Selector/Platform"}})
    {
        System::Object* exception = nullptr;
        Ref<RederEngine::CreateAssetMenuAttribute> menu = As<RederEngine::CreateAssetMenuAttribute>(Ref<System::Object>(NewManagedClassAttribute(c.klass, 0, &exception)));
        ASSERT_TRUE(menu) << c.menu;
        EXPECT_EQ(menu->get_menuName()->ToUtf8(), c.menu);
    }
}
} // namespace
