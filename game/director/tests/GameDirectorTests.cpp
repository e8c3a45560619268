#include <gtest/gtest.h>
#include "game/presentation/hud/UIManager.h"
#include <algorithm>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/content/ContentLoader.h"
#include "game/world/content/Prefetcher.h"
#include "game/director/tests/DirectorTestFixture.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/presentation/panels/CallbackLogger.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/world/camera/CameraService.h"
#include "game/session/interfaces/GameInput.h"
#include "game/presentation/controls/OrientedTouchControl.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/menus/ScreenBehaviour.h"
#include "game/presentation/market/RemoteSwitchStore.h"
#include "game/presentation/worldmap/TitleScreen.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/touch/HeroTouchControl.h"
#include "game/session/interfaces/SocialService.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/stores/ReadinessGate.h"
#include "game/services/network/NetDispatcher.h"
#include "plugins/native/ZintraFullScreenVideo.h"
#include "game/framework/native/CloudStorage.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/IdleHostPlayer.h"
#include "game/tests/SceneDouble.h"
#include "game/framework/stores/BackgroundWorker.h"
#include "game/session/progress/SeenHintsStore.h"
#include "game/presentation/controls/HeroControls.h"
#include "game/presentation/screens/LoadingIndicator.h"

namespace DirectorTests
{
namespace
{
using RederEngine::GameObject;
using Strings = std::vector<std::string>;

bool LogHas(const Strings& log, const std::string& part)
{
    for (const std::string& entry : log)
        if (entry.find(part) != std::string::npos)
            return true;
    return false;
}

TEST_F(DirectorTest, StartUpRunsItsStepsInOrderAndOpensTheFirstLevel)
{
    StaticsOf<ElementSingleton>() = {};
    StartUp();
    EXPECT_EQ(Calls({"Resources.Load GameConfig", "Input.", "Application."}),
              (Strings{"Resources.Load GameConfig", "Input.simulateMouseWithTouches false", "Application.targetFrameRate 17280"}));
    EXPECT_TRUE(RederEngine::Object::OperatorBool(ElementSingleton::get_Instance()));
    EXPECT_TRUE(RederEngine::Object::OperatorBool(StaticsOf<SocialService>().instance));
    EXPECT_EQ(director->get_ModeComponent()->get_Section(), 5) << "the mode component starts on the map";
    Ref<System::Object> section = director->get_ModeComponent()->get_SectionValue();
    EXPECT_TRUE(Cast<GearSettings>(section)) << "a clone of the registry's gear settings";
    EXPECT_NE(section.Get(), gearSettings.Get()) << "spawned, not the kept asset";
    EXPECT_EQ((*TimeScaleControl::get_Instance()->slots)[3].scale, 1.25f);
    EXPECT_EQ(GameDirector::get_Instance().Get(), director.Get());
    Ref<Notice> notices = StaticsOf<Notice>().instance;
    ASSERT_TRUE(notices);
    EXPECT_NE(notices.Get(), director->persistentPrefab.Get()) << "the notices use a copy";
    const Strings log = GameTests::TakeLogEntries();
    EXPECT_TRUE(LogHas(log, GameDirector::kStartUpLogText));
    EXPECT_TRUE(LogHas(log, LevelDatabase::kUnavailableKey)) << "the first level was asked for; this world has no level source";
    EXPECT_TRUE(director->get_ModeComponent());
    EXPECT_FALSE(director->IsModeComponentEnabled());
    ASSERT_TRUE(director->transition);
    EXPECT_EQ(director->get_gameObject()->GetComponent<ScreenTransition>().Get(), director->transition.Get()) << "the transition rides on the director";
    ASSERT_TRUE(director->screenRoot);
    EXPECT_EQ(director->get_gameObject()->GetComponent<MapMenu>().Get(), director->screenRoot.Get()) << "the screen root rides on the director";
    for (const Ref<ScreenBehaviour>& screen : {director->screenRoot->mapScreen, director->screenRoot->uiManager, director->screenRoot->listScreen})
    {
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->get_transform()->get_parent().Get(), director->get_transform().Get()) << "its screens live as long as the director";
    }
    EXPECT_TRUE(director->transition->resumeSwitch);
    EXPECT_TRUE(StaticsOf<RemoteSwitchStore>().instance) << "the remote switch store exists from start-up";
}

TEST_F(DirectorTest, TheStartUpMakesTheGamesChoiceDialogFromItsPrefab)
{
    StaticsOf<ChoiceDialog>() = {};
    director->choiceDialogPrefab = New<GameObject>(Str("ChoiceDialog"))->AddComponent<ChoiceDialog>();
    StartUp();
    Ref<ChoiceDialog> dialog = ChoiceDialog::get_Instance();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(dialog));
    EXPECT_NE(dialog.Get(), director->choiceDialogPrefab.Get()) << "the game's dialog is a copy";
    EXPECT_FALSE(ChoiceDialog::IsOpen());
    StaticsOf<ChoiceDialog>() = {};
}

TEST_F(DirectorTest, TheStartMessageRunsTheStartUpOnlyOnce)
{
    // The scene's start message starts the director, and a second one (the director's object
    // re-enabled) does not start the game again.
    EXPECT_FALSE(GameDirector::get_Instance());
    director->Start();
    director->Start();
    const Strings log = GameTests::TakeLogEntries();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& entry) { return entry.find(GameDirector::kStartUpLogText) != std::string::npos; }), 1);
    EXPECT_EQ(GameDirector::get_Instance().Get(), director.Get());
    EXPECT_EQ(director->get_gameObject()->GetComponents<HeroTouchControl>()->get_Length(), 1) << "one mode component";
}

TEST_F(DirectorTest, TheStoresKeepFilesAndCloudByProfileAndOfflinePlay)
{
    struct Case
    {
        int32_t profileKind;
        bool offline;
        bool files;
        bool cloud;
        // A profile loaded from a configuration asset carries no level list.
        bool levelList;
    };
    for (const Case& c : {Case{3, false, false, false, true}, Case{3, false, false, false, false}, Case{0, true, true, false, true},
                          Case{0, false, true, true, true}})
    {
        SCOPED_TRACE(c.profileKind * 100 + c.offline * 10 + c.levelList);
        SetUp();
        StaticsOf<GameConfig>().instance = config;
        config->activeProfile = New<PlatformProfile>();
        config->activeProfile->kind = c.profileKind;
        if (c.levelList)
            config->activeProfile->levels = New<System::Collections::Generic::List<LevelAddress>>();
        director->modeSettings->offline = c.offline;
        StartQuietly();
        ASSERT_TRUE(director->valueStore);
        ASSERT_TRUE(director->levelRecords);
        EXPECT_EQ(director->valueStore->filesEnabled, c.files);
        EXPECT_EQ(director->valueStore->cloudEnabled, c.cloud);
        EXPECT_EQ(director->levelRecords->cloudEnabled, c.cloud);
        EXPECT_EQ(director->get_ReviewStore()->filesEnabled, c.files);
        ASSERT_TRUE(director->get_OptionStore());
        EXPECT_EQ(director->get_OptionStore().Get(), OptionStore::get_Current().Get());
        EXPECT_EQ(director->get_OptionStore()->filesEnabled, c.files);
        EXPECT_EQ(director->get_OptionStore()->cloudEnabled, c.cloud);
        ASSERT_TRUE(director->seenHints);
        EXPECT_EQ(director->seenHints->filesEnabled, c.files);
        EXPECT_EQ(director->seenHints->cloudEnabled, c.cloud);
        TearDown();
    }
}

TEST_F(DirectorTest, ThePrefetcherStartsOnTheTwelfthFrameOnlyWhenItsHolderHoldsAPrefetchObject)
{
    for (int held : {0, 1, 2}) // none, another object, a prefetcher
    {
        SCOPED_TRACE(held);
        SetUp();
        if (held == 1)
            config->prefetcher->prefetch = New<GameObject>(Str("prefetch"));
        if (held == 2)
        {
            Ref<Prefetcher> prefetch = Cast<Prefetcher>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<Prefetcher>()));
            prefetch->bundleNames = System::Array<System::String>::New(1);
            (*prefetch->bundleNames)[0] = Str("forest-content");
            config->prefetcher->prefetch = prefetch;
        }
        StartQuietly();
        Ref<ContentLoader> loader = ContentLoader::get_Instance();
        loader->manifestRequest = nullptr;
        RunFrames(GameDirector::kFramesBeforePrefetch - 1);
        EXPECT_FALSE(loader->manifestRequest);
        RunFrames(1);
        EXPECT_EQ(loader->manifestRequest.Get() != nullptr, held == 2) << "a prefetch asks the loader for its bundles";
        TearDown();
    }
}

TEST_F(DirectorTest, ReloadingTheStartSceneSavesTheStoresThenLoadsSceneZeroAndRunsTheCompletion)
{
    StartQuietly();
    int32_t done = 0;
    director->ReloadStartScene(System::Action::FromLambda([&done] { ++done; }));
    for (int i = 0; i < 8; ++i)
        CloudStorage::Pump();
    EXPECT_EQ(Calls({"SceneManager."}), (Strings{"SceneManager.LoadScene #0"}));
    EXPECT_EQ(done, 1);
    director->ReloadStartScene(nullptr);
    for (int i = 0; i < 8; ++i)
        CloudStorage::Pump();
    EXPECT_EQ(Calls({"SceneManager."}), (Strings{"SceneManager.LoadScene #0"})) << "a completion is optional";
}

TEST_F(DirectorTest, TheStoresReportIdleOnceStartUpHasOpenedThem)
{
    EXPECT_FALSE(director->get_StoresIdle());
    StartQuietly();
    EXPECT_TRUE(director->get_StoresIdle());
}

TEST_F(DirectorTest, ALevelInTheSceneStartsAtOnceWithoutTheIntro)
{
    Ref<LevelRuntime> placed = New<GameObject>(Str("placed"))->AddComponent<LevelRuntime>();
    StartUp();
    EXPECT_EQ(StartedRun(placed), "null kind 7 rewards on");
    EXPECT_FALSE(LogHas(GameTests::TakeLogEntries(), LevelDatabase::kUnavailableKey)) << "no first level is opened";
    EXPECT_TRUE(director->IsModeComponentEnabled());
}

// The keys' and pad's control area is on while the level runs and its commands reach that level.
TEST_F(DirectorTest, TheKeysCommandsReachTheRunningLevel)
{
    Ref<LevelRuntime> placed = New<GameObject>(Str("placed"))->AddComponent<LevelRuntime>();
    StartUp();
    GameTests::TakeLogEntries();
    EXPECT_TRUE(director->get_KeyControls()->get_enabled());
    int32_t routed = 0;
    placed->inputStep = InputStepHandler::FromLambda([&routed](WalkArgs) { ++routed; });
    director->get_KeyControls()->commandHandler->Invoke(WalkArgs{});
    EXPECT_EQ(routed, 1);
}

TEST_F(DirectorTest, TheIntroClipsEndOpensTheFirstLevelAndFadesTheBlackBackgroundOverAFifthOfASecond)
{
    director->introSettings = New<IntroSettings>();
    director->introSettings->clipName = Str("intro.mp4");
    StartUp();
    EXPECT_FALSE(LogHas(GameTests::TakeLogEntries(), LevelDatabase::kUnavailableKey)) << "no level before the clip's end";
    Ref<CameraService> camera = CameraService::get_Instance();
    EXPECT_EQ(camera->backgroundAlpha, 1.0f) << "the background is opaque black";
    StaticsOf<FullScreenVideoBinding>().lastDone->Invoke();
    EXPECT_TRUE(LogHas(GameTests::TakeLogEntries(), LevelDatabase::kUnavailableKey)) << "the first level is asked for once the clip ends";
    RunActions(0.1f);
    EXPECT_NEAR(camera->backgroundAlpha, 0.5f, 1e-4f);
    RunActions(0.1f);
    EXPECT_EQ(camera->backgroundAlpha, 0.0f);
}

TEST_F(DirectorTest, OnTheKioskProfileTheIntroClipCarriesTheDemoTextOverIt)
{
    std::vector<std::function<void()>> loop;
    FullScreenVideoHost host;
    host.makePlayer = [] { return std::make_unique<GameTest::IdleHostPlayer>(); };
    host.postToMainLoop = [&loop](std::function<void()> work) { loop.push_back(std::move(work)); };
    host.rootWidth = 2000, host.rootHeight = 1000;
    for (const int32_t kind : {PlatformProfile::kKiosk, PlatformProfile::kNormal})
    {
        SCOPED_TRACE(kind);
        SetUp();
        Ref<Localisation> texts = RederEngine::ScriptableObject::CreateInstanceGeneric<Localisation>();
        Ref<LocalisationLanguage> english = texts->AddLanguage();
        english->entries = New<System::Collections::Generic::List<LocalisationEntry>>();
        english->language = Localisation::kEnglish;
        texts->defaultLanguage = Localisation::kEnglish;
        for (auto [key, text] : {std::pair{GameDirector::kDemoOverlayTitleKey, "Demo. {0}"}, std::pair{GameDirector::kDemoOverlayLineKey, "Ask us to play on"}})
        {
            Ref<LocalisationEntry> entry = New<LocalisationEntry>();
            entry->key = Str(key);
            entry->text = Str(text);
            english->entries->Add(entry);
        }
        StaticsOf<Localisation>().instance = texts;
        SetFullScreenVideoHost(host);
        StaticsOf<GameConfig>().instance = config;
        config->activeProfile = New<PlatformProfile>();
        config->activeProfile->kind = kind;
        director->introSettings = New<IntroSettings>();
        director->introSettings->clipName = Str("intro.mp4");
        StartUp();
        for (auto& work : loop)
            work();
        loop.clear();
        ASSERT_TRUE(ZintraFullScreenVideo::current());
        std::vector<std::string> overlays;
        for (const auto& listener : ZintraFullScreenVideo::current()->servedListeners())
            if (const auto* overlay = dynamic_cast<const MRDemoSupport*>(listener.get()))
                overlays.push_back(overlay->overlayText);
        EXPECT_EQ(overlays, kind == PlatformProfile::kKiosk ? std::vector<std::string>{"Demo. Ask us to play on"} : std::vector<std::string>{});
        ZintraFullScreenVideo::current()->finish();
        SetFullScreenVideoHost({});
        StaticsOf<Localisation>().instance = nullptr;
        TearDown();
    }
}

TEST_F(DirectorTest, AReadinessRequestWaitsForTheLevelTheDirectorIsLoading)
{
    StartQuietly();
    std::vector<int32_t> ready;
    ReadinessGate::Request(7, System::Action::FromLambda([&ready] { ready.push_back(7); }));
    EXPECT_EQ(ready, std::vector<int32_t>{7}) << "nothing loads: ready at once, not after the unhandled wait";
    ASSERT_TRUE(director->GoTo(At(0, 0, 0), 0, false, nullptr, nullptr));
    ReadinessGate::Request(8, System::Action::FromLambda([&ready] { ready.push_back(8); }));
    RunFrames(2);
    EXPECT_EQ(ready, std::vector<int32_t>{7}) << "held while the level loads";
    RunChange();
    ASSERT_TRUE(director->get_CurrentLevel());
    EXPECT_EQ(ready, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(ReadinessGate::get_HoldCount(), 0);
    Ref<UIManager> ui = As<UIManager>(director->screenRoot->uiManager);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(ui));
    ASSERT_TRUE(ui->get_LevelAddress()) << "the UI is told the map that started";
    EXPECT_EQ(ui->get_LevelAddress()->world, 0);
}

TEST_F(DirectorTest, TheScenesTitleHandsOverToTheMapScreen)
{
    Ref<TitleScreen> title = New<GameObject>(Str("Title"))->AddComponent<TitleScreen>();
    StartUp();
    Ref<MapMenu> root = director->screenRoot;
    ASSERT_TRUE(root) << "the director's own screen root takes the hand-over";
    EXPECT_FALSE(root->IsCurrent(root->mapScreen));
    title->Continue();
    EXPECT_FALSE(title->get_gameObject()->get_activeSelf()) << "the title leaves";
    EXPECT_TRUE(root->IsCurrent(root->mapScreen));
}

// Without the intro (as a kiosk's demo sets it) the title leads to the saved place, not the map.
TEST_F(DirectorTest, WithoutTheIntroTheTitleLeadsToTheSavedPlace)
{
    Ref<TitleScreen> title = New<GameObject>(Str("Title"))->AddComponent<TitleScreen>();
    director->modeSettings->showIntroVideo = false;
    StartUp();
    Ref<MapMenu> root = director->screenRoot;
    director->get_LevelFlow()->SaveStartPosition(New<MapFrame>(), At(0, 0, 0));
    RunFrames(1);
    EXPECT_FALSE(director->get_IsTransitioning()) << "the title still shows";
    title->Continue();
    RunFrames(1);
    EXPECT_FALSE(root->IsCurrent(root->mapScreen));
    ASSERT_TRUE(director->get_IsTransitioning());
    EXPECT_EQ(director->request->kind, 9) << "resumed";
    EXPECT_TRUE(LevelAddress::OperatorEquals(director->request->target, At(0, 0, 0)));
}

TEST_F(DirectorTest, TheTitleLeavesOnceItsOutroHasPlayed)
{
    Ref<TitleScreen> title = New<GameObject>(Str("Title"))->AddComponent<TitleScreen>();
    title->outroDuration = 0.5f;
    StartUp();
    Ref<MapMenu> root = director->screenRoot;
    title->Dismiss();
    EXPECT_FALSE(title->get_OnContinue()) << "the title hands over once";
    RunActions(0.4f);
    EXPECT_TRUE(title->get_gameObject()->get_activeSelf()) << "the title stays for the outro's length";
    EXPECT_FALSE(root->IsCurrent(root->mapScreen));
    title->Dismiss();
    RunActions(0.2f);
    EXPECT_FALSE(title->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(root->IsCurrent(root->mapScreen));
}

TEST_F(DirectorTest, SyncingTheStoresAnswersOnTheMainThreadAFrameLater)
{
    StartQuietly();
    NetDispatcher::RunQueued();
    int32_t answered = 0;
    director->SyncStores(System::Action::FromLambda([&answered] { ++answered; }));
    EXPECT_EQ(answered, 0) << "never inside the call";
    NetDispatcher::RunQueued();
    EXPECT_EQ(answered, 1);
    director->SyncStores(nullptr);
    NetDispatcher::RunQueued();
}

TEST_F(DirectorTest, TheControlSchemePicksTheModeClass)
{
    for (int32_t scheme : {0, 1, 4})
    {
        SCOPED_TRACE(scheme);
        SetUp();
        config->controlScheme = scheme;
        StartQuietly();
        if (scheme == 1)
            EXPECT_TRUE(Is<OrientedTouchControl>(director->get_ModeComponent()));
        else
            EXPECT_TRUE(Is<HeroTouchControl>(director->get_ModeComponent()));
        // Its walk requests go to the running level; with none, the hero takes nothing.
        Ref<MushroomGrowTarget> control = As<MushroomGrowTarget>(director->get_ModeComponent());
        ASSERT_TRUE(control.Get() != nullptr);
        EXPECT_EQ(control->walkRequestHandler->Invoke(WalkArgs{}), GameDirector::kWalkRefused);
        // Beside it the keys' and pad's control area, whose commands take the same road and which
        // is off outside a run, as the mode component is.
        Ref<HeroControls> keys = director->get_KeyControls();
        ASSERT_TRUE(RederEngine::Object::OperatorBool(keys));
        EXPECT_EQ(keys->get_gameObject().Get(), director->get_gameObject().Get());
        EXPECT_EQ(keys->commandHandler->Invoke(WalkArgs{}), GameDirector::kWalkRefused);
        EXPECT_FALSE(keys->get_enabled());
        EXPECT_EQ(LogHas(GameTests::TakeLogEntries(), "Unknown control scheme"), scheme == 4);
        TearDown();
    }
}

TEST_F(DirectorTest, CompleteAllLevelsMarksTheCurrentWorldFromItsFirstMap)
{
    AddMap((*world->levels)[0], "first-map1", 4);
    config->completeAllLevels = true;
    StartQuietly();
    for (Ref<LevelAddress> address : {At(0, 0, 0), At(0, 0, 1), At(0, 1, 0)})
        EXPECT_TRUE(director->levelRecords->IsCompleted(address)) << LevelAddressText(address)->ToUtf8();
}

TEST_F(DirectorTest, TheKioskQuitTimerRunsOnScaledTimeOnly)
{
    for (float seconds : {0.0f, -1.0f})
    {
        SetUp();
        director->modeSettings->quitAfterSeconds = seconds;
        StartQuietly();
        GameTests::Scene().deltaTime = 1000.0f;
        RunFrames(2);
        EXPECT_EQ(GameTests::Scene().quitCount, 0) << seconds;
        TearDown();
    }
    SetUp();
    director->modeSettings->quitAfterSeconds = 25.0f;
    StartQuietly();
    GameTests::Scene().deltaTime = 0.0f; // time scale 0
    RunFrames(30);
    EXPECT_EQ(GameTests::Scene().quitCount, 0);
    GameTests::Scene().deltaTime = 24.0f;
    RunFrames(1);
    EXPECT_EQ(GameTests::Scene().quitCount, 0);
    RunFrames(1);
    EXPECT_EQ(GameTests::Scene().quitCount, 1);
}

TEST_F(DirectorTest, DeveloperKeyTogglesTheVolumeOnlyWithTheModifier)
{
    config->developerMode = true;
    StartQuietly();
    SoundTests::TakeCalls();
    GameTests::Scene().keysDown = {GameDirector::kVolumeKey};
    RunFrames(1);
    EXPECT_EQ(GameTests::Scene().prefs.count(GameDirector::kVolumeKeyName), 0u) << "no modifier held";

    GameTests::Scene().keysHeld = {GameInput::kLeftShift};
    RunFrames(1);
    EXPECT_EQ(GameTests::Scene().prefs[GameDirector::kVolumeKeyName], 0) << "a stored 100 (the default) becomes 0";
    RunFrames(1);
    EXPECT_EQ(GameTests::Scene().prefs[GameDirector::kVolumeKeyName], 100);
    Strings volumes;
    for (const std::string& call : SoundTests::TakeCalls())
        if (call.rfind("SetRTPCValue", 0) == 0)
            volumes.push_back(call);
    EXPECT_EQ(volumes, (Strings{"SetRTPCValue MusicVolume 0", "SetRTPCValue MusicVolume 100"}));
}

TEST_F(DirectorTest, AVolumeTurnedOffInAnEarlierRunIsOffFromStartUp)
{
    GameTests::Scene().prefs[GameDirector::kSecondVolumeKeyName] = 0;
    SoundTests::TakeCalls();
    StartQuietly();
    Strings volumes;
    for (const std::string& call : SoundTests::TakeCalls())
        if (call.rfind("SetRTPCValue", 0) == 0)
            volumes.push_back(call);
    EXPECT_EQ(volumes, (Strings{"SetRTPCValue SoundVolume 0"})) << "the music, stored on by default, keeps the kit's default";
}

TEST_F(DirectorTest, DeveloperKeyHidesMarkedObjectsAndShowsThemAgain)
{
    config->developerMode = true;
    StartQuietly();
    Ref<GameObject> shown = New<GameObject>(Str("shown"));
    shown->AddComponent<MarkerBehaviour>();
    Ref<GameObject> off = New<GameObject>(Str("off"));
    off->AddComponent<MarkerBehaviour>();
    off->SetActive(false);
    Ref<GameObject> destroyed = New<GameObject>(Str("destroyed"));
    destroyed->AddComponent<MarkerBehaviour>();
    GameTests::Scene().keysHeld = {GameInput::kLeftShift};
    GameTests::Scene().keysDown = {GameDirector::kHideObjectsKey};
    RunFrames(1);
    EXPECT_FALSE(shown->get_activeSelf());
    EXPECT_TRUE(StaticsOf<GameInput>().PauseDisabled);
    RederEngine::Object::DestroyImmediate(destroyed); // a level change took it while hidden
    RunFrames(1);
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_FALSE(off->get_activeSelf()) << "only what was hidden comes back";
    EXPECT_FALSE(StaticsOf<GameInput>().PauseDisabled);
}

TEST_F(DirectorTest, HostLookupOverPlainHttpGivesTheSessionNoClient)
{
    config->networkEnabled = true;
    config->useHostLookup = true;
    config->serverEndpoint = Str("http://example.invalid/host.txt");
    StaticsOf<GameConfig>().instance = config;
    Ref<EventRecorder> session = GameDirector::get_NetworkSession();
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->get_Sink());
    EXPECT_TRUE(LogHas(GameTests::TakeLogEntries(), "not an https address"));

    StaticsOf<GameDirector>().NetworkSession = nullptr;
    config->serverEndpoint = Str("https://example.invalid/host.txt");
    ASSERT_TRUE(GameDirector::get_NetworkSession()->get_Sink());
    EXPECT_EQ(GameDirector::get_NetworkSession()->get_Sink()->get_HostState(), 0) << "the first request starts the lookup";

    StaticsOf<GameDirector>().NetworkSession = nullptr;
    config->networkEnabled = false;
    EXPECT_FALSE(GameDirector::get_NetworkSession()) << "networking stays off unless configured";
}

TEST_F(DirectorTest, OpenedHintsAreKeptInTheDirectorsStoreAndReadBackByTheNextOne)
{
    Ref<SeenHints> before = SeenHints::get_Instance();
    before->Add(3);
    StartQuietly();
    ASSERT_TRUE(director->seenHints);
    Ref<SeenHints> seen = SeenHints::get_Instance();
    EXPECT_EQ(seen.Get(), director->seenHints->GetRecord().Get()) << "the panels share the stored record";
    EXPECT_FALSE(seen->Contains(3)) << "the record in memory was only a stand-in";
    seen->Add(6);
    seen->Add(2);
    seen->Save();
    BackgroundWorker::WaitUntilIdle();

    Ref<SeenHintsStore> reopened = SeenHintsStore::Open(Str(SeenHintsStore::kStoreName), director->seenHints->filesEnabled, false, nullptr);
    BackgroundWorker::WaitUntilIdle();
    Ref<SeenHints> read = reopened->GetRecord();
    ASSERT_EQ(read->kinds->get_Count(), 2);
    EXPECT_EQ((*read->kinds)[0], 6);
    EXPECT_EQ((*read->kinds)[1], 2);
}
} // namespace
} // namespace DirectorTests
