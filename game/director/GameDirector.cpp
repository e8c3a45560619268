#include "game/session/interfaces/GameDirector.h"
#include "game/director/flow/GameFlow.h"

#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Input.h"
#include "api/core/PlayerPrefs.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/content/Prefetcher.h"
#include "api/core/DelegateField.h"
#include "game/characters/hero/ItemCatalogue.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/content/ContentLoader.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/sound/SoundRegionElement.h"
#include "game/characters/hero/HeroTuning.h"
#include "game/presentation/panels/CallbackLogger.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/interfaces/GameInput.h"
#include "game/world/level/AuxiliaryAccessor.h"
#include "game/session/levels/RunSnapshot.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/market/RemoteSwitchStore.h"
#include "game/presentation/worldmap/TitleScreen.h"
#include "game/framework/timing/WaitAction.h"
#include "game/services/network/NetDispatcher.h"
#include "game/presentation/controls/OrientedTouchControl.h"
#include "game/world/touch/HeroTouchControl.h"
#include "game/presentation/controls/HeroControls.h"
#include "game/services/network/RecordService.h"
#include "game/services/network/NetRecordService.h"
#include "game/session/interfaces/SocialService.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/framework/localisation/Localisation.h"
#include "game/world/video/VideoOverlayBridge.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "api/core/Resources.h"
#include "api/core/SceneManager.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "game/services/audio/RandomSoundPlayer.h"
#include "game/session/context/GameContext.h"
#include "game/presentation/hud/UIManager.h"
#include "game/session/progress/CompletionTally.h"
#include "game/world/camera/CameraService.h"
#include "game/session/levels/LevelFlow.h"
#include "game/presentation/screens/LoadingIndicator.h"
#include "game/director/telemetry/PlayTelemetryRecorder.h"
#include "game/director/GameService.h"
#include "engine/core/containers/HashMap.h"
#include "api/core/Object.h"
#include "engine/core/text/StringEdit.h"

namespace
{
constexpr const char* kDirectorSoundPrefix = "Play_";
constexpr const char* kDirectorVolumeParameter = "MusicVolume";
constexpr const char* kDirectorSecondVolumeParameter = "SoundVolume";
constexpr double kDirectorTicksPerSecond = 10000000.0;

// The music's (kVolumeKeyName) or the sound effects' volume parameter of the kit.
void SendDirectorVolume(const char* key, int32_t value)
{
    const bool first = key == GameDirector::kVolumeKeyName;
    AkSoundEngine::SetGameParameter(Str(first ? kDirectorVolumeParameter : kDirectorSecondVolumeParameter), static_cast<float>(value));
}

double DirectorWallClockSeconds()
{
    return static_cast<double>(System::DateTime::get_UtcNow().get_Ticks()) / kDirectorTicksPerSecond;
}
} // namespace

void GameDirector::ctor()
{
    startupPending = true;
    modeSettings = New<ModeSettings>();
    tuning = New<HeroTuning>();
    hiddenObjects = New<System::Collections::Generic::List<RederEngine::GameObject>>();
    RederEngine::MonoBehaviour::ctor();
}

void GameDirector::Start()
{
    if (startupPending)
        StartUp();
}

void GameDirector::StartUp()
{
    startupPending = false;
    const double started = DirectorWallClockSeconds();
    config = GameConfig::get_Instance();
    // A volume the player turned off in an earlier run stays off in this one.
    for (const char* key : {kVolumeKeyName, kSecondVolumeKeyName})
        if (RederEngine::PlayerPrefs::GetInt(Str(key), 100) == 0)
            SendDirectorVolume(key, 0);
    RederEngine::Input::set_simulateMouseWithTouches(false);
    TimeScaleControl::Request(kGameSpeedSlot, 0, config->gameSpeed);
    RederEngine::Application::set_targetFrameRate(kTargetFrameRate);
    LevelDatabase::get_Instance()->get_CurrentWorld()->NotifyEnter(New<LevelAddress>(-1, 0, 0), nullptr);

    SoundRegionElement::Statics& naming = StaticsOf<SoundRegionElement>();
    naming.eventPrefix = Str(kDirectorSoundPrefix);
    naming.postStopOnTeardown = false;
    naming.deduplicateAmbience = true;

    // Every notice of the game uses this copy after any level change, so it is kept across loads.
    Ref<Notice> notices = Cast<Notice>(RederEngine::Object::Instantiate(persistentPrefab));
    StaticsOf<Notice>().instance = notices;
    RederEngine::Object::DontDestroyOnLoad(notices->get_gameObject());
    RederEngine::Object::DontDestroyOnLoad(persistentPrefab->get_gameObject());
    if (RederEngine::Object::OperatorBool(choiceDialogPrefab))
    {
        Ref<ChoiceDialog> dialog = Cast<ChoiceDialog>(RederEngine::Object::Instantiate(choiceDialogPrefab));
        ChoiceDialog::set_Instance(dialog);
        RederEngine::Object::DontDestroyOnLoad(dialog->get_gameObject());
    }

    StaticsOf<GameDirector>().Instance = this;

    auxiliaryComponent = get_gameObject()->AddComponent<AuxiliaryComponent>();
    get_transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    get_gameObject()->AddComponent<MechanicsHost>();
    Ref<ModeSettingsSelector> selector = get_gameObject()->GetComponent<ModeSettingsSelector>();
    if (selector)
        modeSettings = selector->Pick();

    // A keyed request is ready once nothing holds the gate: the director holds it while it loads a level.
    ReadinessGate::SetRequestHandler(ReadinessRequestHandler::FromLambda([](int32_t, Ref<System::Action> complete) { ReadinessGate::RunWhenReady(complete); }));
    const int32_t profileKind = config->get_ActiveProfile()->kind;
    const bool persistLocally = profileKind != kKioskProfile;
    const bool syncToCloud = profileKind != kKioskProfile && !modeSettings->offline;
    levelFlow = New<LevelFlow>(Str(kFlowStoreName), persistLocally, syncToCloud);
    // Leaving from a sub-map goes back to its parent map; staying restarts the sub-map, so a
    // failed run is never left without a way on.
    Ref<LevelFlow> flow = levelFlow;
    levelFlow->leaveHandler = System::ActionOf<bool>::FromLambda([flow](bool leave) {
        if (leave)
            flow->ExitSubMap(true, true);
        else
            flow->Restart(8);
    });
    ContentLoader::get_Instance()->SetNoticeHandler(New<System::Object>());
    OpenStores(persistLocally, syncToCloud);
    ElementSingleton::Ensure();
    Ref<GameDirector> director = this;
    ReadinessGate::RunWhenReady(System::Action::FromLambda([director] { director->StoresIdle(); }));

    if (modeSettings->slot1Value >= 0 || modeSettings->slot0Value >= 0)
    {
        Ref<SharedProgressRecord> shared = GetSharedRecord();
        if (modeSettings->slot1Value >= 0)
        {
            shared->AddOwned(1, modeSettings->slot1Value);
            shared->SetSelected(1, modeSettings->slot1Value);
        }
        if (modeSettings->slot0Value >= 0)
        {
            shared->AddOwned(0, modeSettings->slot0Value);
            shared->SetSelected(0, modeSettings->slot0Value);
        }
        SetSharedRecord(shared);
    }

    if (modeSettings->introEntries->get_Length() > 0)
    {
        Ref<IntroEntry> entry = (*modeSettings->introEntries)[0];
        Ref<MapFrame> frame = New<MapFrame>();
        if (!std::isnan(entry->position.x))
        {
            Ref<RunSnapshot> carried = New<RunSnapshot>();
            carried->respawnPosition = carried->exitPoint = carried->exitLanding = {entry->position.x, entry->position.y};
            frame->carried = carried;
        }
        levelFlow->SaveStartPosition(frame, entry->address);
    }

    FirstBoot();
    transition->ResumeSwitch(false);
    transition->ResumeSwitch(true);
    startupSeconds = static_cast<float>(DirectorWallClockSeconds() - started);
    RederEngine::Debug::Log(System::String::Concat(Str(kStartUpLogText), Box(startupSeconds)->ToString()));
}

void GameDirector::OpenStores(bool persistLocally, bool syncToCloud)
{
    Ref<GameDirector> self = this;
    const int32_t optionFlags = (persistLocally ? 1 : 0) | (syncToCloud ? 2 : 0);
    OptionStore::Load(Str(OptionStore::kStoreName), optionFlags, System::ActionOf<OptionStore>::FromLambda([self](Ref<OptionStore> store) { self->optionStore = store; }));
    ValueStore::Open(Str(kValueStoreName), get_ValueDefinitions(), config->serviceId,
                     System::ActionOf<ValueStore>::FromLambda([self](Ref<ValueStore> store) { self->valueStore = store; }), persistLocally, !syncToCloud);
    ProgressStore::Open(Str(kLevelStoreName), persistLocally, !syncToCloud, System::ActionOf<ProgressStore>::FromLambda([self](Ref<ProgressStore> store) {
                            self->levelRecords = store;
                            if (self->config->completeAllLevels)
                                self->CompleteAllLevels();
                            self->PrepareProfileLevels();
                        }));
    SharedProgressStore::Load(Str(kHeroStoreName), config->serviceId,
                              System::ActionOf<SharedProgressStore>::FromLambda([self](Ref<SharedProgressStore> store) { self->heroSettings = store; }),
                              persistLocally, !syncToCloud);
    ReviewStore::Open(Str(kReviewStoreName), persistLocally, syncToCloud,
                      System::ActionOf<ReviewStore>::FromLambda([self](Ref<ReviewStore> store) { self->reviewStore = store; }));
    SeenHintsStore::Open(Str(SeenHintsStore::kStoreName), persistLocally, syncToCloud,
                         System::ActionOf<SeenHintsStore>::FromLambda([self](Ref<SeenHintsStore> store) { self->seenHints = store; }));
}

void GameDirector::CompleteAllLevels()
{
    Ref<LevelDatabase> database = LevelDatabase::get_Instance();
    for (Ref<LevelAddress> address = New<LevelAddress>(database->currentWorld, 0, 0); address; address = database->GetNextAddress(address))
    {
        if (levelRecords->GetOrAddRecord(address)->completed)
            continue;
        Ref<ProgressRecord> record = New<ProgressRecord>();
        record->completed = true;
        levelRecords->Save(address, record);
    }
}

void GameDirector::PrepareProfileLevels()
{
    Ref<PlatformProfile> profile = config->get_ActiveProfile();
    if (profile->kind != kKioskProfile)
    {
        ReadinessGate::PrepareAll();
        return;
    }
    Ref<LevelDatabase> database = LevelDatabase::get_Instance();
    // A stored profile may carry no level list: nothing to unlock.
    for (int32_t i = 0; profile->levels && i + 1 < profile->levels->get_Count(); ++i)
    {
        Ref<LevelAddress> address = (*profile->levels)[i];
        if (!database->Holds(address))
        {
            RederEngine::Debug::LogWarning(Str("GameDirector: a kiosk profile level is not in the level database; it is skipped."));
            continue;
        }
        Ref<ProgressRecord> record = New<ProgressRecord>();
        record->completed = true;
        record->visited = true;
        record->collected = database->GetMapAt(address)->itemCount / 2;
        levelRecords->Save(address, record);
    }
}

void GameDirector::FirstBoot()
{
    SocialService::get_Instance()->Initialise(false);
    transition = ScreenTransition::Attach(get_gameObject());
    // The screens around levels ride on the director too, so they outlive every scene load.
    screenRoot = MapMenu::Attach(get_gameObject());
    RederEngine::Object::DontDestroyOnLoad(get_gameObject());
    Ref<LevelRuntime> present = Cast<LevelRuntime>(RederEngine::Object::FindObjectOfType(RederEngine::TypeOfClass<LevelRuntime>()));
    ChooseModeComponent();
    RemoteSwitchStore::EnsureInstance();
    SetModeComponentEnabled(false);
    if (present)
        EnterPresentLevel(present);
    else if (!WatchTitle())
        RunIntro();

    Ref<GameDirector> self = this;
    AddFrameCallback(System::ActionOf<FrameCallback>::FromLambda([self](Ref<FrameCallback> callback) {
        if (++self->frameCallbackCalls != kFramesBeforePrefetch)
            return;
        RederEngine::Object::Destroy(callback);
        Ref<Prefetcher> prefetch = self->config->prefetcher ? As<Prefetcher>(self->config->prefetcher->prefetch) : nullptr;
        if (RederEngine::Object::OperatorBool(prefetch))
            prefetch->Start();
    }));
}

void GameDirector::ChooseModeComponent()
{
    int32_t scheme = config->controlScheme;
    if (scheme != kControlTouch && scheme != kControlPad)
    {
        // Every transition needs a mode component, so a bad scheme falls back to touch.
        RederEngine::Debug::LogError(System::String::Format(Str("Unknown control scheme {0}; using 0."), Box(scheme)));
        scheme = kControlTouch;
    }
    Ref<GameDirector> self = this;
    Ref<MushroomGrowTarget> control;
    if (scheme == kControlTouch)
        control = get_gameObject()->AddComponent<HeroTouchControl>();
    else
        control = get_gameObject()->AddComponent<OrientedTouchControl>();
    control->walkRequestHandler = WalkRequestHandler::FromLambda([self](WalkArgs request) { return self->OnWalkRequest(request); });
    modeComponent = control;
    modeComponent->levelChanged = System::ActionOf<LevelAddress>::FromLambda([self](Ref<LevelAddress> address) { self->GoTo(address, 7, false, nullptr, nullptr); });
    modeComponent->secondHandler = self;
    sectionValue = AssetRegistry::Spawn(AssetRegistry::kGearSettingsSlot);
    modeComponent->SetSection(5, sectionValue);
    keyControls = get_gameObject()->AddComponent<HeroControls>();
    keyControls->commandHandler = ControlCommandHandler::FromLambda([self](WalkArgs command) { return self->OnWalkRequest(command); });
}

void GameDirector::SetModeComponentEnabled(bool value)
{
    modeComponent->set_enabled(value);
    if (RederEngine::Object::OperatorBool(keyControls))
        keyControls->set_Enabled(value);
}

int32_t GameDirector::OnWalkRequest(WalkArgs request)
{
    Ref<LevelRuntime> level = levelFlow ? levelFlow->pendingRuntime : nullptr;
    if (!RederEngine::Object::OperatorBool(level) || !level->RouteInput(request))
        return kWalkRefused;
    return kWalkHandled;
}

void GameDirector::RunIntro()
{
    const bool clipNamed = introSettings && introSettings->clipName && introSettings->clipName->get_Length() > 0;
    if (modeSettings->showIntroVideo && clipNamed)
    {
        CameraService::get_Instance()->SetBackground(2, true);
        const int32_t mode = RederEngine::PlayerPrefs::GetInt(Str(kIntroSeenKey), 0) != 0 ? 4 : 3;
        if (!playIntroPrelude)
        {
            PlayIntroClip(mode);
            return;
        }
        Ref<System::String> prelude = System::IO::Path::Combine(RederEngine::Application::get_streamingAssetsPath(), introSettings->PickPreludePath());
        RederEngine::Debug::Log(System::String::Concat(Str("Intro prelude: "), prelude));
        Ref<GameDirector> self = this;
        Ref<VideoPlayOptions> style = New<VideoPlayOptions>();
        style->enabled = true;
        style->colour = {0, 0, 0, 1};
        style->spacing = 0.15f;
        // The demo text is handed over once, with the intro clip the prelude leads to.
        FullScreenVideoBinding::Play(prelude, mode, false, nullptr, nullptr, System::Action::FromLambda([self, mode] { self->PlayIntroClip(mode); }), nullptr, style,
                                     {0, 0, 0, 1}, false);
        return;
    }
    if (modeSettings->showIntroVideo)
    {
        CameraService::get_Instance()->SetBackground(-1, true);
        OpenFirstLevel();
        return;
    }
    Ref<GameDirector> self = this;
    AddFrameCallback(System::ActionOf<FrameCallback>::FromLambda([self](Ref<FrameCallback> callback) { self->ResumeWhenReady(callback); }));
}

bool GameDirector::WatchTitle()
{
    Ref<TitleScreen> title = Cast<TitleScreen>(RederEngine::Object::FindObjectOfType(RederEngine::TypeOfClass<TitleScreen>()));
    if (!RederEngine::Object::OperatorBool(title))
        return false;
    Ref<GameDirector> self = this;
    title->set_OnContinue(TitleContinueHandler::FromLambda([self, title](Ref<OutroFunction> playOutro) { self->ContinueFromTitle(title, playOutro); }));
    return true;
}

void GameDirector::ContinueFromTitle(const Ref<TitleScreen>& title, const Ref<OutroFunction>& playOutro)
{
    // The title asks again every frame its prompt sees input: one hand-over only.
    title->set_OnContinue(nullptr);
    const float outro = playOutro ? playOutro->Invoke() : 0.0f;
    if (!(outro > 0.0f))
    {
        LeaveTitle(title);
        return;
    }
    Ref<GameDirector> self = this;
    WaitAction::CallAfter(System::Action::FromLambda([self, title] {
                              if (RederEngine::Object::OperatorBool(self) && RederEngine::Object::OperatorBool(title))
                                  self->LeaveTitle(title);
                          }),
                          outro);
}

void GameDirector::LeaveTitle(const Ref<TitleScreen>& title)
{
    title->get_gameObject()->SetActive(false);
    // Without the intro (a kiosk's demo among them) the title leads to the saved place, as a
    // start without a title does.
    if (!modeSettings->showIntroVideo)
    {
        Ref<GameDirector> self = this;
        AddFrameCallback(System::ActionOf<FrameCallback>::FromLambda([self](Ref<FrameCallback> callback) { self->ResumeWhenReady(callback); }));
        return;
    }
    Ref<MapMenu> screens = screenRoot;
    // The map opens where the player's progress stands.
    Ref<System::Action> showMap = System::Action::FromLambda([screens] {
        if (RederEngine::Object::OperatorBool(screens))
            screens->ShowScreen(screens->mapScreen);
    });
    Ref<LevelDatabase> database = LevelDatabase::get_Instance();
    Ref<World> world = database ? database->get_CurrentWorld() : nullptr;
    const bool clipNamed = introSettings && introSettings->clipName && introSettings->clipName->get_Length() > 0;
    if (!clipNamed || !world || !RederEngine::Object::OperatorBool(world->resources))
    {
        showMap->Invoke();
        return;
    }
    // The intro clip is one of the world's videos: it plays with its subtitles and skip, then the
    // map; seen once, it counts as seen as the plug-in's intro does.
    database->PlayVideo(world->resources, introSettings->clipName, System::ActionOf<bool>::FromLambda([showMap](bool) {
                            RederEngine::PlayerPrefs::SetInt(Str(kIntroSeenKey), 1);
                            showMap->Invoke();
                        }));
    ShowDemoOverlay();
}

void GameDirector::PlayIntroClip(int32_t mode)
{
    Ref<System::String> clip = System::IO::Path::Combine(RederEngine::Application::get_streamingAssetsPath(), introSettings->clipName);
    Ref<VideoPlayOptions> style = New<VideoPlayOptions>();
    style->enabled = true;
    style->colour = {0, 0, 0, 1};
    style->spacing = 0.15f;
    Ref<GameDirector> self = this;
    FullScreenVideoBinding::Play(clip, mode, false, nullptr, nullptr, System::Action::FromLambda([self] {
                                     RederEngine::PlayerPrefs::SetInt(Str(kIntroSeenKey), 1);
                                     ActionManager::CreateTimedAction(ProgressCallback::FromLambda([](float progress) {
                                         CameraService::get_Instance()->SetBackgroundAlpha(1.0f - progress);
                                     }),
                                                                      kIntroFadeSeconds);
                                     self->OpenFirstLevel();
                                 }),
                                 nullptr, style, {0, 0, 0, 1}, false);
    ShowDemoOverlay();
}

void GameDirector::ShowDemoOverlay()
{
    if (!config || config->get_ActiveProfile()->kind != kKioskProfile)
        return;
    Ref<Localisation> texts = Localisation::get_Instance();
    if (!texts)
        return;
    VideoOverlayBridge::ShowOverlayTextAfterVideo(System::String::Format(texts->LookupOr(Str(kDemoOverlayTitleKey), Str("")),
                                                                         texts->LookupOr(Str(kDemoOverlayLineKey), Str(""))));
}

void GameDirector::OpenFirstLevel()
{
    Ref<LevelDatabase> database = LevelDatabase::get_Instance();
    Ref<World> world = database->get_CurrentWorld();
    Ref<System::String> first = world->FirstLevelName();
    Ref<ScreenTransition> screens = transition;
    Ref<System::ActionOf<bool>> opened = System::ActionOf<bool>::FromLambda([screens](bool value) { screens->OnFirstLevelOpened(value); });
    if (first->get_Length() > 0)
        database->OpenLevel(world, first, opened);
    else
        opened->Invoke(false);
}

Ref<FrameCallback> GameDirector::AddFrameCallback(const Ref<System::ActionOf<FrameCallback>>& callback)
{
    Ref<FrameCallback> component = get_gameObject()->AddComponent<FrameCallback>();
    component->action = callback;
    return component;
}

void GameDirector::Update()
{
    // The kiosk quit timer runs on scaled time, so a time scale of 0 holds it.
    if (modeSettings->quitAfterSeconds > 0.0f)
    {
        quitTimer += RederEngine::Time::get_deltaTime();
        if (quitTimer >= modeSettings->quitAfterSeconds)
        {
            modeSettings->quitAfterSeconds = -1.0f;
            RederEngine::Application::Quit(0);
        }
    }
    if (!config || !config->developerMode || !GameInput::LeftTriggerHeld())
        return;
    if (RederEngine::Input::GetKeyDown(kVolumeKey))
        ToggleVolume(kVolumeKeyName);
    if (RederEngine::Input::GetKeyDown(kSecondVolumeKey))
        ToggleVolume(kSecondVolumeKeyName);
    if (RederEngine::Input::GetKeyDown(kHideObjectsKey))
        ToggleHiddenObjects();
}

void GameDirector::ToggleHiddenObjects()
{
    if (!objectsHidden)
    {
        Ref<System::Array<MarkerBehaviour>> found = RederEngine::Object::FindObjectsOfTypeGeneric<MarkerBehaviour>();
        for (int32_t i = 0; i < found->get_Length(); ++i)
        {
            Ref<RederEngine::GameObject> owner = (*found)[i]->get_gameObject();
            if (!owner->get_activeSelf())
                continue;
            owner->SetActive(false);
            hiddenObjects->Add(owner);
        }
    }
    else
    {
        for (int32_t i = 0; i < hiddenObjects->get_Count(); ++i)
            if (Ref<RederEngine::GameObject> owner = (*hiddenObjects)[i]; RederEngine::Object::OperatorBool(owner))
                owner->SetActive(true);
        hiddenObjects->Clear();
    }
    objectsHidden = !objectsHidden;
    StaticsOf<GameInput>().PauseDisabled = objectsHidden;
}

Ref<System::Collections::IEnumerator> GameDirector::RunAfterFrames(int32_t frames, Ref<System::Action> action)
{
    const int32_t started = RederEngine::Time::get_renderedFrameCount();
    while (RederEngine::Time::get_renderedFrameCount() - started <= frames)
        co_yield Ref<System::Object>();
    action->Invoke();
}

Ref<DirectorRequest> GameDirector::MakeRequest(int32_t code, const Ref<System::Object>& value)
{
    Ref<DirectorRequest> request = New<DirectorRequest>();
    request->code = code;
    request->value = value;
    return request;
}

void GameDirector::LogMarker()
{
    RederEngine::Debug::Log(Str("GameDirector marker"));
}

void GameDirector::ToggleVolume(const char* key)
{
    const int32_t value = RederEngine::PlayerPrefs::GetInt(Str(key), 100) == 0 ? 100 : 0;
    SendDirectorVolume(key, value);
    RederEngine::PlayerPrefs::SetInt(Str(key), value);
}

Ref<LevelRuntime> GameDirector::get_CurrentLevel()
{
    return levelFlow->pendingRuntime;
}

void GameDirector::set_CurrentLevel(const Ref<LevelRuntime>& runtime)
{
    levelFlow->pendingRuntime = runtime;
}

Ref<LevelAddress> GameDirector::get_CurrentAddress()
{
    return levelFlow->address;
}

bool GameDirector::IsModeComponentEnabled()
{
    return modeComponent->get_enabled();
}

bool GameDirector::get_IsAtCheckpoint()
{
    Ref<LevelAddress> address = get_CurrentAddress();
    Ref<LevelRuntime> level = get_CurrentLevel();
    return address && address->subMap >= 0 && RederEngine::Object::OperatorBool(level) && level->get_ModeValue() == 0;
}

Ref<EventRecorder> GameDirector::get_NetworkSession()
{
    Statics& statics = StaticsOf<GameDirector>();
    if (statics.NetworkSession)
        return statics.NetworkSession;
    Ref<GameConfig> settings = GameConfig::get_Instance();
    if (!settings->networkEnabled && !settings->networkOnDemand)
        return nullptr;
    Ref<NetClient> client;
    if (settings->networkDisabledCode == 0)
    {
        const int32_t port = settings->serverPort != 0 ? settings->serverPort : kDefaultServerPort;
        Ref<System::String> product = RederEngine::Application::get_productName();
        if (!settings->useHostLookup)
            client = NetClient::CreateWithHost(settings->serverEndpoint, port, product, settings->serviceId);
        else if (settings->serverEndpoint && settings->serverEndpoint->StartsWith(Str("https://")))
            client = NetClient::CreateWithLookup(settings->serverEndpoint, port, product, settings->serviceId);
        else
            // A host taken from text fetched without TLS could be anyone's.
            RederEngine::Debug::LogError(Str("The host lookup address is not an https address; the session has no network client."));
    }
    statics.NetworkSession = EventRecorder::Create(client, RecorderClock::FromLambda([] { return RederEngine::Time::get_time(); }));
    return statics.NetworkSession;
}

Ref<RecordService> GameDirector::get_RecordService()
{
    Statics& statics = StaticsOf<GameDirector>();
    if (statics.Records)
        return statics.Records;
    Ref<EventRecorder> session = get_NetworkSession();
    Ref<NetClient> client = session ? session->get_Sink() : nullptr;
    if (!client)
        return nullptr;
    statics.Records = NetRecordService::Create(client);
    return statics.Records;
}

void GameDirector::ConfigureDemo(const Ref<LevelAddress>& address, const Ref<ModeSettings>& settings)
{
    if (!settings)
        return;
    settings->showIntroVideo = false;
    Ref<IntroEntry> entry = New<IntroEntry>();
    entry->position = {NAN, NAN, NAN};
    entry->address = address;
    settings->introEntries = System::Array<IntroEntry>::New(1);
    (*settings->introEntries)[0] = entry;
    settings->quitAfterSeconds = 25.0f;
}

Ref<ValueDefinitions> GameDirector::get_ValueDefinitions()
{
    return AssetRegistry::GetAs<ValueDefinitions>(AssetRegistry::kValueDefinitionsSlot);
}

void GameDirector::LogNote(const Ref<System::String>& text)
{
    RederEngine::Debug::Log(System::String::Concat(Str("Note: "), text));
}

void GameDirector::ShowQuitConfirmation()
{
    Ref<System::Array<System::String>> buttons = System::Array<System::String>::New(2);
    (*buttons)[0] = Str("quit_yes");
    (*buttons)[1] = Str("quit_no");
    Notice::Show(Str("quit_title"), buttons, System::ActionOf<int32_t>::FromLambda([](int32_t answer) {
                     if (answer == 0)
                         RederEngine::Application::Quit(0);
                 }),
                 false);
}

// Level changes: GoTo with its four-frame loading step, starting a run, level end and failure,
// restarts, status answers, freeing memory, saving and clearing.

namespace
{
// Runs the action once the wait of the given game seconds completes.
void StartDirectorWait(float seconds, const Ref<System::Action>& then)
{
    Ref<CallbackAction> wait = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([](float) {}), seconds);
    wait->add_Completed(ActionEventHandler::FromLambda([then](Ref<System::Object>, Ref<ActionEventArgs>) { then->Invoke(); }));
}
} // namespace

bool GameDirector::GoTo(const Ref<LevelAddress>& address, int32_t kind, bool silent, const Ref<System::ActionOf<LevelRuntime>>& onStarted,
                        const Ref<System::ActionOf<LevelRuntime>>& onLoaded)
{
    if (isTransitioning)
    {
        if (onStarted.Get() != nullptr)
            onStarted->Invoke(nullptr);
        if (onLoaded.Get() != nullptr)
            onLoaded->Invoke(nullptr);
        return false;
    }
    request = New<TransitionRequest>();
    request->target = address;
    request->previous = levelFlow->address;
    request->kind = kind;
    request->silent = silent;
    request->onStarted = onStarted;
    request->onLoaded = onLoaded;
    isTransitioning = true;
    ReadinessGate::Hold();
    transition->Cover();
    if (Ref<GameContext> context = GameContext::TryGetInstance())
        context->ClearPools();
    modeComponent->SetActive(false);
    if (levelFlow->runtime)
    {
        modeComponent->SetSection(5, sectionValue);
        levelFlow->runtime->End();
        levelFlow->runtime = nullptr;
        LevelDatabase::get_Instance()->get_CurrentWorld()->NotifyLeave(request->previous, address);
        levelFlow->address = nullptr;
        TimeScaleControl::Request(kGameSpeedSlot, 0, 1.0f);
        TimeScaleControl::Request(TimeScaleSlots::kTutorialClock, 0, TimeScaleControl::kNeutralScale);
    }
    request->countdown = kLoadingFrames;
    Ref<GameDirector> self = this;
    AddFrameCallback(System::ActionOf<FrameCallback>::FromLambda([self](Ref<FrameCallback> callback) { self->LoadingStep(callback); }));
    return true;
}

void GameDirector::LoadingStep(const Ref<FrameCallback>& callback)
{
    const int32_t countdown = request->countdown--;
    if (countdown == 3)
    {
        if (!levelFlow->address || !LevelAddress::OperatorEquals(levelFlow->address, request->target))
            FreeMemory();
        return;
    }
    if (countdown != 1)
        return;
    RederEngine::Object::Destroy(callback);
    if (!request->target)
    {
        EndChangeWithoutLevel();
        return;
    }
    request->map = LevelDatabase::get_Instance()->GetMapAt(request->target);
    if (!request->map->bundleName || request->map->bundleName->get_Length() == 0)
    {
        if (Ref<LevelRuntime> prefab = request->map->LevelRuntimeOf(); RederEngine::Object::OperatorBool(prefab))
            StartLoadedLevel(prefab);
        else
            FailChange("the level prefab " + (request->map->prefabName ? request->map->prefabName->ToUtf8() : std::string()) + " is missing");
        return;
    }
    Ref<GameDirector> self = this;
    ContentLoader::get_Instance()->LoadAsset<RederEngine::GameObject>(
        request->map->bundleName, request->map->bundleAssetName,
        System::ActionOf<RederEngine::GameObject>::FromLambda([self](Ref<RederEngine::GameObject> loaded) { self->OnLevelAssetLoaded(loaded); }),
        System::ActionOf<float>::FromLambda([](float progress) { LoadingIndicator::SetProgress(progress); }));
}

void GameDirector::EndChangeWithoutLevel()
{
    // Nothing to start: the cover the change began ends here.
    if (!request->silent)
        transition->Hide();
    isTransitioning = false;
    ReadinessGate::Release();
}

void GameDirector::OnLevelAssetLoaded(const Ref<RederEngine::GameObject>& loaded)
{
    Ref<LevelRuntime> prefab = loaded ? loaded->GetComponent<LevelRuntime>() : nullptr;
    if (prefab)
    {
        StartLoadedLevel(prefab);
        return;
    }
    const std::string asset = request->map->bundleAssetName ? request->map->bundleAssetName->ToUtf8() : std::string();
    FailChange("the level asset " + asset + " of bundle " + request->map->bundleName->ToUtf8() + " could not be loaded");
}

void GameDirector::FailChange(const std::string& why)
{
    // A missing or damaged level must not leave the loading cover up for good, nor a caller
    // waiting on the change: the callbacks hear of no level, as for a refused change.
    RederEngine::Debug::LogError(Str(("GameDirector: " + why).c_str()));
    Ref<TransitionRequest> failed = request;
    EndChangeWithoutLevel();
    if (failed->onStarted.Get() != nullptr)
        failed->onStarted->Invoke(nullptr);
    if (failed->onLoaded.Get() != nullptr)
        failed->onLoaded->Invoke(nullptr);
}

void GameDirector::StartLoadedLevel(const Ref<LevelRuntime>& prefab)
{
    Ref<TransitionRequest> current = request;
    modeComponent->SetActive(true);
    modeComponent->SetInputEnabled(true);
    LevelDatabase::get_Instance()->get_CurrentWorld()->NotifyEnter(current->target, current->previous);
    const int32_t section = current->map->GetStartSection();
    levelFlow->pendingRuntime = GameUtils::InstantiateTyped<LevelRuntime>(prefab);
    StartLevelRun(current->target, current->kind, section, current->onStarted);
    if (current->onLoaded.Get() != nullptr)
        current->onLoaded->Invoke(levelFlow->pendingRuntime);
    if (!current->silent)
    {
        transition->Hide();
        UIManager::ShowLevelTitle(current->target, 0);
        // The UI learns the map that starts; entered afresh (not restarted, resumed or returned
        // to), a map's own start opens the goals panel.
        if (Ref<UIManager> ui = RederEngine::Object::OperatorBool(screenRoot) ? As<UIManager>(screenRoot->uiManager) : nullptr; RederEngine::Object::OperatorBool(ui))
        {
            ui->SetLevelAddress(current->target, LevelRuntime::IsFreshEntry(current->kind));
            ui->ShowFirstMapToast();
        }
        StartRecording(current->target);
    }
    isTransitioning = false;
    ReadinessGate::Release();
}

void GameDirector::StartLevelRun(const Ref<LevelAddress>& address, int32_t kind, int32_t section, const Ref<System::ActionOf<LevelRuntime>>& onStarted)
{
    Ref<LevelRuntime> runtime = levelFlow->pendingRuntime;
    SetModeComponentEnabled(true);
    if (onStarted.Get() != nullptr)
        onStarted->Invoke(runtime);
    else
        WireRuntime(runtime);
    runtime->StartLevel(address, kind, section);
    if (address)
        levelRecords->MarkUnlocked(address);
    levelFlow->Begin(address, runtime, kind);
}

void GameDirector::WireRuntime(const Ref<LevelRuntime>& runtime)
{
    Ref<GameDirector> self = this;
    runtime->finished = System::ActionOf<LevelResult>::FromLambda([self](Ref<LevelResult> result) { self->OnLevelFinished(result); });
    ExchangeDelegateField(runtime->failed, System::ActionOf<int32_t>::FromLambda([self](int32_t code) { self->OnLevelFailed(code); }), true);
    runtime->subMapRequested = SubMapHandler::FromLambda([self](int32_t index, bool keep) { return self->levelFlow->EnterSubMap(index, keep); });
    ExchangeDelegateField(runtime->checkpointReached, CheckpointHandler::FromLambda([self](Ref<CheckpointElement> marker) {
        if (self->levelFlow->TryCheckpoint(marker))
            UIManager::ShowCheckpointNotice();
    }),
                          true);
    // A failed try and a found secret reach the snapshot the next try resumes from.
    ExchangeDelegateField(runtime->snapshotUpdate, SnapshotUpdateHandler::FromLambda([self](Ref<SnapshotUpdater> update) { self->levelFlow->IsAllowed(update); }), true);
    runtime->gearValidator = GearOfferValidator::FromLambda([](int32_t slot, int32_t index, Ref<System::Object>) { return IsGearOffered(slot, index); });
    Ref<LevelRuntime> level = runtime;
    runtime->itemNotice = ItemNoticeHandler::FromLambda([level](int32_t a, int32_t b) { UIManager::ShowItemNotice(level, a, b); });
}

void GameDirector::EnterPresentLevel(const Ref<LevelRuntime>& runtime)
{
    levelFlow->pendingRuntime = runtime;
    FreeMemory();
    runtime->get_gameObject()->SetActive(false);
    runtime->get_gameObject()->SetActive(true);
    StartLevelRun(nullptr, 7, 1, nullptr);
    transition->Hide();
}

void GameDirector::ResumeWhenReady(const Ref<FrameCallback>& callback)
{
    Ref<LevelAddress> address;
    Ref<MapFrame> frame;
    levelFlow->GetResumePoint(address, frame);
    if (!address)
        return;
    RederEngine::Object::Destroy(callback);
    GoTo(address, 9, false, nullptr, nullptr);
}

void GameDirector::StartRecording(const Ref<LevelAddress>& address)
{
    const int32_t reachability = RederEngine::Application::get_internetReachability();
    if (!address || !config->networkEnabled || (reachability != 1 && reachability != 2))
        return;
    Ref<EventRecorder> log = get_NetworkSession();
    if (!levelFlow->pendingRuntime || !log)
        return;
    recordingSession = PlayTelemetryRecorder::Create(levelFlow->pendingRuntime, address, log);
    RederEngine::Debug::Log(Str("Recording the level session."));
}

void GameDirector::StopRecording()
{
    if (!recordingSession)
        return;
    recordingSession->Finish();
    recordingSession = nullptr;
}

void GameDirector::OnLevelFailed(int32_t code)
{
    StopRecording();
    SetModeComponentEnabled(false);
    CompletionTallies::Count(9, 1);
    if (code == kQuitAtOnceCode)
    {
        LeaveLevel(true);
        return;
    }
    Ref<GameDirector> self = this;
    StartDirectorWait(kFailureDelaySeconds, System::Action::FromLambda([self] { self->LeaveLevel(false); }));
}

void GameDirector::LeaveLevel(bool confirmed)
{
    if (levelFlow->IsInSubMap())
        levelFlow->ExitSubMap(false, confirmed);
    else
        levelFlow->Restart(8);
}

int32_t GameDirector::GoalThreshold(int32_t itemCount)
{
    return ProgressRecord::CollectThreshold(itemCount);
}

void GameDirector::OnLevelFinished(const Ref<LevelResult>& result)
{
    Ref<System::Collections::Generic::List<GoalResult>> results = result->results;
    modeComponent->SetActive(false);
    Ref<LevelAddress> address = levelFlow->address;
    const bool inSubMap = levelFlow->IsInSubMap();
    Ref<MapRecord> map;
    bool countsRecords = false;
    bool wasCompleted = false;
    if (address && !inSubMap)
    {
        map = LevelDatabase::get_Instance()->GetMap(address->level, address->map);
        const int32_t maxTotal = map->itemCount;
        countsRecords = map->IsPlain();
        Ref<ProgressRecord> old = levelRecords->GetOrAddRecord(address);
        wasCompleted = old->completed;
        Ref<LevelRuntime> runtime = result->runtime;
        const int32_t runTotal = runtime->get_RunState()->GetRoot()->GetTotal();

        // Snapshot 0 is the map as the run leaves it; snapshot k + 1 what sub-map k kept when the
        // player last left it.
        Ref<ProgressRecord> fresh = New<ProgressRecord>();
        fresh->completed = true;
        const int32_t subMapCount = map->subMaps ? map->subMaps->get_Count() : 0;
        Ref<System::Array<LevelSnapshot>> snapshots = System::Array<LevelSnapshot>::New(subMapCount + 1);
        for (int32_t i = 0; i < snapshots->get_Length(); ++i)
        {
            Ref<LevelSnapshot> snapshot = i == 0 ? runtime->OwnCollection() : SubMapCollection(i - 1);
            (*snapshots)[i] = snapshot ? snapshot : LevelSnapshot::Empty();
            if (i < old->snapshots->get_Length())
                (*snapshots)[i]->MergeFrom((*old->snapshots)[i]);
        }
        fresh->SetSnapshots(snapshots);
        levelRecords->Save(address, fresh);
        if (fresh->collected != old->collected && heroSettings)
            GetSharedRecord()->MarkChanged();

        results->Add(GoalResult::ForGems(old->collected, runTotal, maxTotal, ProgressRecord::CollectThreshold(maxTotal), fresh->collected > old->collected));
    }
    StopRecording();
    SetModeComponentEnabled(false);

    const float wait = result->nextStep ? 0.0f : (countsRecords ? 2.0f : (inSubMap ? 3.0f : 1.0f));
    if (inSubMap && !result->noCamera)
    {
        const RederEngine::Vector3 goal = result->runtime->get_GoalPosition();
        transition->Focus(goal.x, goal.y, 0.0f);
    }
    Ref<System::Action> continuation;
    if (inSubMap && levelFlow->IsLeafSubMap())
    {
        if (result->runState && result->runState->ownCount >= result->runtime->CollectableCount())
            CompletionTallies::Count(10, 1);
    }
    else if (!inSubMap)
    {
        const int32_t runValue = result->runState ? result->runState->runValue : 0;
        continuation = System::Action::FromLambda([address, results, runValue] { CompletionTallies::Update(address, results, runValue); });
        if (countsRecords)
        {
            continuation->Invoke();
            continuation = nullptr;
        }
    }
    SaveAll(System::Action::FromLambda([] {}));
    Ref<GameDirector> self = this;
    StartDirectorWait(wait, System::Action::FromLambda([self, inSubMap, countsRecords, wasCompleted, results, map, continuation] {
        self->EndLevel(inSubMap, countsRecords, wasCompleted, results, map, continuation);
    }));
}

bool GameDirector::IsGearOffered(int32_t slot, int32_t index)
{
    if ((slot != 0 && slot != 1) || index < 0)
        return false;
    // Without the catalogue there is nothing to check the item against.
    Ref<ItemCatalogue> catalogue = AssetRegistry::GetAs<ItemCatalogue>(ItemCatalogue::kRegistrySlot);
    return !catalogue || index < catalogue->GetCount(slot);
}

Ref<LevelSnapshot> GameDirector::SubMapCollection(int32_t index)
{
    Ref<MapFrame> top = levelFlow->mapStack;
    Ref<RunSnapshot> left;
    if (!top || !top->returns || !top->returns->TryGetValue(index, left) || !left)
        return nullptr;
    return left->collectedMarks;
}

void GameDirector::EndLevel(bool inSubMap, bool countsRecords, bool wasCompleted, const Ref<System::Collections::Generic::List<GoalResult>>& results,
                            const Ref<MapRecord>& map, const Ref<System::Action>& continuation)
{
    if (inSubMap)
    {
        levelFlow->ExitSubMap(true, true);
        return;
    }
    if (modeSettings->holdAtLevelEnd)
        return;
    Ref<LevelAddress> next;
    if (map && map->HasAddress() && map->HasFlags(MapRecord::kLeadsOnBit))
        next = map->nextAddress;
    levelFlow->SaveResumePoint(next);
    const int32_t value = wasCompleted ? 1 : 2;
    if (countsRecords && levelFlow->address)
    {
        transition->ShowResults(levelFlow->address, results, value);
        return;
    }
    transition->Continue(value, continuation);
    AkSoundEngine::PostEvent(static_cast<uint32_t>(config->levelEndEvent), CameraService::get_Instance()->get_gameObject());
}

void GameDirector::RestartAt(int32_t index, int32_t kind)
{
    if (levelFlow->address)
    {
        transition->Restart(kind, index);
        return;
    }
    if (Ref<GameContext> context = GameContext::TryGetInstance())
        context->ClearPools();
    RederEngine::SceneManagement::SceneManager::LoadScene(RederEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
}

void GameDirector::Restart(int32_t flags, int32_t style)
{
    if (!levelFlow->address || !RederEngine::Object::OperatorBool(screenRoot))
        return;
    Ref<LevelAddress> address = New<LevelAddress>(levelFlow->address);
    address->subMap = -1;
    screenRoot->StartLevel(address, false, flags, 0, nullptr, style);
}

void GameDirector::ReloadStartScene(const Ref<System::Action>& completion)
{
    SaveAll(System::Action::FromLambda([completion] {
        RederEngine::SceneManagement::SceneManager::LoadScene(kStartSceneIndex, RederEngine::SceneManagement::LoadSceneMode::Single);
        if (completion)
            completion->Invoke();
    }));
}

bool GameDirector::IsReachable(const Ref<LevelAddress>& address, bool strict)
{
    Ref<LevelDatabase> database = LevelDatabase::get_Instance();
    Ref<World> world = database->get_CurrentWorld();
    if (!world->Accepts(address))
        return false;
    Ref<MapRecord> map = database->GetMapAt(address);
    if (strict && map->strictResourceName && map->strictResourceName->get_Length() > 0 && !world->get_Resources()->IsAvailable(map->strictResourceName))
        return false;
    if (map->bundleName && map->bundleName->get_Length() > 0 && !ContentLoader::get_Instance()->IsBundleReady(map->bundleName))
        return false;
    return !map->resourceName || map->resourceName->get_Length() == 0 || world->get_Resources()->IsAvailable(map->resourceName);
}

void GameDirector::FreeMemory()
{
    AssetRegistry::ClearCache();
    RandomSoundPlayer::ClearShared();
    RederEngine::Resources::UnloadUnusedAssets();
    CollectManagedGarbage();
}

void GameDirector::SaveAll(const Ref<System::Action>& handler)
{
    if (reviewStore)
        DataStore<ReviewRecord>::SyncStore(reviewStore, false);
    if (heroSettings)
        DataStore<SharedProgressRecord>::SyncStore(heroSettings, false);
    if (levelRecords)
        levelRecords->SyncRecords(System::ActionOf<int32_t>::FromLambda([](int32_t) {}));
    if (valueStore)
        DataStore<ValueRecord>::SyncStore(valueStore, false);
    ReadinessGate::RunWhenReady(System::Action::FromLambda([handler] {
        if (handler.Get() != nullptr)
            handler->Invoke();
    }));
}

void GameDirector::SyncStores(const Ref<System::Action>& callback)
{
    // The callback runs on the main thread a frame later, whatever the stores answer.
    NetDispatcher::Ensure();
    SaveAll(System::Action::FromLambda([callback] {
        if (callback.Get() != nullptr)
            NetDispatcher::Post(callback);
    }));
}

void GameDirector::ClearAllProgress()
{
    heroSettings->ClearAll(nullptr);
    valueStore->ClearAll(nullptr);
    levelRecords->DeleteAll();
    levelFlow->settings->ClearAll(nullptr);
    reviewStore->ClearAll(nullptr);
    ReadinessGate::RunWhenReady(System::Action::FromLambda([] {}));
    LoadingIndicator::ShowScreen(System::Action::FromLambda([] {}), this);
}

void GameDirector::ForwardObject(const Ref<System::Object>& item, const Ref<System::Object>& record)
{
    if (levelFlow->runtime)
        levelFlow->runtime->ReceiveObject(item, record);
}

void GameDirector::ForwardRequest(const Ref<System::Object>& item, const Ref<System::Object>& record)
{
    if (levelFlow->runtime)
        levelFlow->runtime->ReceiveRequest(item, record);
}

void GameDirector::ForwardContentRequest(const Ref<System::Object>& request)
{
    if (Ref<IContentHandler> handler = ContentLoader::get_Instance()->currentHandler)
        handler->HandleRequest(request);
}

bool GameDirector::ForwardContentQuery(const Ref<System::Object>& query)
{
    Ref<IContentHandler> handler = ContentLoader::get_Instance()->currentHandler;
    return handler && handler->AnswerQuery(query);
}

bool GameDirector::OnStatus(int32_t code)
{
    switch (code)
    {
    case 5:
        return true;
    case 3:
        transition->Cancel();
        return false;
    case 1:
        if (levelFlow->runtime)
            GoTo(nullptr, 7, false, nullptr, nullptr);
        return false;
    default:
        return false;
    }
}

void GameDirector::ReturnToMainMap(int32_t kind, bool flag)
{
    Ref<LevelAddress> main = New<LevelAddress>(levelFlow->address);
    main->subMap = -1;
    levelFlow->settings->Save(main);
    transition->GoTo(main, false, kind, 0, nullptr, flag);
}

Ref<GameFlow> GameDirector::StartPlayback(const Ref<EventRecording>& recording, const Ref<System::ActionOf<LevelRuntime>>& onLevel)
{
    Ref<GameFlow> flow = New<RederEngine::GameObject>(Str(GameFlow::kObjectName))->AddComponent<GameFlow>();
    flow->onLevel = onLevel;
    flow->Initialise(recording);
    return flow;
}

REDER_CLASS_BEGIN(DirectorRequest, "", "DirectorRequest")
    REDER_FIELD(code);
    REDER_FIELD(value);
    REDER_FIELD(cleared);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TransitionRequest, "", "TransitionRequest")
    REDER_FIELD(target);
    REDER_FIELD(previous);
    REDER_FIELD(kind);
    REDER_FIELD(silent);
    REDER_FIELD(onStarted);
    REDER_FIELD(onLoaded);
    REDER_FIELD(countdown);
    REDER_FIELD(map);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameDirector, "", "GameDirector")
    REDER_STATICS();
    REDER_STATIC_FIELD(Instance);
    REDER_STATIC_FIELD(NetworkSession);
    REDER_STATIC_FIELD(Records);
    REDER_STATIC_FIELD(Service);
    REDER_STATIC_FIELD(FirstCoverDone);
    REDER_FIELD_ACCESS(isTransitioning, kFieldPrivate);
    REDER_FIELD_ACCESS(transition, kFieldPrivate);
    REDER_FIELD_ACCESS(auxiliaryComponent, kFieldPrivate);
    REDER_FIELD(keepLevelIntroControls);
    REDER_FIELD(storesIdle);
    REDER_FIELD(playIntroPrelude);
    REDER_FIELD_ACCESS(levelFlow, kFieldPrivate);
    REDER_FIELD_ACCESS(config, kFieldPrivate);
    REDER_FIELD_ACCESS(modeComponent, kFieldPrivate);
    REDER_FIELD_ACCESS(keyControls, kFieldPrivate);
    REDER_FIELD_ACCESS(valueStore, kFieldPrivate);
    REDER_FIELD(levelRecords);
    REDER_FIELD_ACCESS(heroSettings, kFieldPrivate);
    REDER_FIELD_ACCESS(reviewStore, kFieldPrivate);
    REDER_FIELD_ACCESS(seenHints, kFieldPrivate);
    REDER_FIELD_ACCESS(optionStore, kFieldPrivate);
    REDER_FIELD_ACCESS(startupPending, kFieldPrivate);
    REDER_FIELD_ACCESS(startupSeconds, kFieldPrivate);
    REDER_FIELD(persistentPrefab);
    REDER_FIELD(choiceDialogPrefab);
    REDER_FIELD(fastTitle);
    REDER_FIELD(screenRoot);
    REDER_FIELD_ACCESS(recordingSession, kFieldPrivate);
    REDER_FIELD_ACCESS(modeSettings, kFieldPrivate);
    REDER_FIELD(introSettings);
    REDER_FIELD(tuning);
    REDER_FIELD_ACCESS(hiddenObjects, kFieldPrivate);
    REDER_FIELD_ACCESS(objectsHidden, kFieldPrivate);
    REDER_FIELD_ACCESS(request, kFieldPrivate);
    REDER_FIELD_ACCESS(quitTimer, kFieldPrivate);
    REDER_FIELD_ACCESS(frameCallbackCalls, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
    REDER_METHOD(get_FirstCoverDone);
    REDER_METHOD(get_FastTitle);
    REDER_METHOD(Start);
    REDER_METHOD(StartUp);
    REDER_METHOD(Update);
    REDER_METHOD(PrepareProfileLevels);
    REDER_METHOD(get_NetworkSession);
    REDER_METHOD(GetNetworkReply);
    REDER_METHOD(get_RecordService);
    REDER_METHOD(get_GameService);
    REDER_METHOD(ConfigureDemo);
    REDER_METHOD(GetModeFlag);
    REDER_METHOD(IsCompleteAllLevels);
    REDER_METHOD(get_ValueDefinitions);
    REDER_METHOD(LogNote);
    REDER_METHOD(LogMarker);
    REDER_METHOD(RunAfterFrames);
    REDER_METHOD(MakeRequest);
    REDER_METHOD(ShowQuitConfirmation);
    REDER_METHOD(GetSharedRecord);
    REDER_METHOD(SetSharedRecord);
    REDER_METHOD(get_LevelFlow);
    REDER_METHOD(get_Config);
    REDER_METHOD(get_ModeComponent);
    REDER_METHOD(ChooseModeComponent);
    REDER_METHOD(OnWalkRequest);
    REDER_METHOD(get_CurrentLevel);
    REDER_METHOD(set_CurrentLevel);
    REDER_METHOD(get_CurrentAddress);
    REDER_METHOD(get_IsAtCheckpoint);
    REDER_METHOD(get_ReviewStore);
    REDER_METHOD(get_IsTransitioning);
    REDER_METHOD(IsModeComponentEnabled);
    REDER_METHOD(SetModeComponentEnabled);
    REDER_METHOD(get_KeyControls);
    REDER_METHOD(GoTo);
    REDER_METHOD(GoToAddress);
    REDER_METHOD(EnterPresentLevel);
    REDER_METHOD(ResumeWhenReady);
    REDER_METHOD(OnLevelFinished);
    REDER_METHOD(OnLevelFailed);
    REDER_METHOD(LeaveLevel);
    REDER_METHOD(RestartAt);
    REDER_METHOD(Restart);
    REDER_METHOD(IsReachable);
    REDER_METHOD(FreeMemory);
    REDER_METHOD(StartPlayback);
    REDER_METHOD(SaveAll);
    REDER_METHOD(SyncStores);
    REDER_METHOD(ClearAllProgress);
    REDER_METHOD(OnStatus);
    REDER_METHOD(StoresIdle);
    REDER_METHOD(get_StoresIdle);
    REDER_METHOD(ReloadStartScene);
    REDER_METHOD(ForwardObject);
    REDER_METHOD(ForwardRequest);
    REDER_METHOD(ForwardContentRequest);
    REDER_METHOD(ForwardContentQuery);
    REDER_METHOD(ReturnToMainMap);
    REDER_METHOD(GoalThreshold);
REDER_CLASS_END()
