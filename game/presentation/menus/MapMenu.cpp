#include "game/presentation/menus/MapMenu.h"

#include "api/core/Cursor.h"
#include "api/core/GameObject.h"
#include "api/core/Input.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/content/ContentLoader.h"
#include "game/world/camera/CameraService.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/presentation/panels/ReviewPrompt.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/presentation/screens/LoadingIndicator.h"
#include "game/services/audio/SoundKit.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/presentation/menus/OverlayScreen.h"
#include "game/presentation/menus/ScreenBehaviour.h"
#include "game/presentation/menus/SessionScreen.h"
#include "game/presentation/worldmap/MapScreenHost.h"
#include "game/presentation/worldmap/RecordBrowserWindow.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/market/MarketScreen.h"
#include "game/presentation/screens/ItemSelectScreen.h"
#include "game/presentation/results/ResultsHost.h"
#include "game/session/levels/MapFrame.h"
#include "game/session/levels/LevelFlow.h"
#include "game/world/level/ModeComponent.h"

namespace RE = RederEngine;

namespace
{
bool HasTag(const Ref<System::String>& tag)
{
    return tag && tag->get_Length() > 0;
}

bool HasContentTag(const Ref<MapRecord>& map)
{
    return map && HasTag(map->bundleName);
}

// The map's own content, fetched on the way back to it.
bool HasMapContentTag(const Ref<MapRecord>& map)
{
    return map && HasTag(map->returnContentTag);
}

Ref<LevelAddress> WithoutSubMap(const Ref<LevelAddress>& address)
{
    if (!address)
        return nullptr;
    Ref<LevelAddress> copy = New<LevelAddress>(address);
    copy->subMap = -1;
    return copy;
}

template <class L>
Ref<System::Action> Fn(L body)
{
    return System::Action::FromLambda(body);
}
} // namespace

bool LevelEntryRequest::IsReady(int32_t frames)
{
    if (frames == 0)
    {
        owner->ShowNone();
        return false;
    }
    if (frames == 1)
    {
        if (prepareContent && map)
            RequestContent();
        else
            contentReady = true;
        return false;
    }
    if (!contentReady)
        return false;
    if (firstReadyFrame < 0)
        firstReadyFrame = frames;
    if (frames == firstReadyFrame + 2)
    {
        owner->flowFlag = true;
        GameDirector::get_Instance()->GoToAddress(address, loadFlags, owner->WhenLevelLoaded(onDone));
        return false;
    }
    return frames > firstReadyFrame + 2 && !owner->flowFlag;
}

void LevelEntryRequest::RequestContent()
{
    if (!HasContentTag(map))
    {
        contentReady = true;
        return;
    }
    Ref<LevelEntryRequest> self = this;
    Ref<ContentLoader> loader = ContentLoader::get_Instance();
    loader->LoadBundle(map->bundleName, ContentLoader::BundleCallback::FromLambda([self](Ref<RE::AssetBundle>) { self->contentReady = true; }),
                       loader->MakeReporter(MapMenu::ContentProgress()), 1.0f);
}

bool MapEntryRequest::IsReady(int32_t)
{
    const bool waitOver = Step();
    return waitOver && !owner->flowFlag;
}

void MapEntryRequest::MoveTo(int32_t next)
{
    state = next;
    counter = 0;
}

// One frame of the current state; true once its wait is over.
bool MapEntryRequest::Step()
{
    switch (state)
    {
    case 0:
        GameDirector::get_Instance()->GoToAddress(nullptr, kUnloadKind, nullptr);
        state = 1;
        return false;
    case 1:
        if (GameDirector::get_Instance()->get_IsTransitioning())
            return false;
        MoveTo(2);
        return false;
    case 2:
        return ContentStep();
    case 3:
        return FollowUpStep();
    case 4:
        return ReloadStep();
    case 5:
        return MapStep();
    case 6:
        return ++counter > 1;
    case 7:
        if (counter++ == 1)
            owner->ShowOverlay();
        return true;
    default:
        return true;
    }
}

bool MapEntryRequest::ContentStep()
{
    if (!prepareContent)
    {
        FinishContent();
        return false;
    }
    Ref<MapEntryRequest> self = this;
    if (counter++ == 0)
    {
        Ref<ContentLoader> loader = ContentLoader::get_Instance();
        loader->LoadBundle(map->returnContentTag, ContentLoader::BundleCallback::FromLambda([self](Ref<RE::AssetBundle>) { self->FinishContent(); }),
                           loader->MakeReporter(MapMenu::ContentProgress()), 1.0f);
    }
    return false;
}

void MapEntryRequest::FinishContent()
{
    MoveTo(3);
    if (onDone)
        onDone->Invoke();
}

bool MapEntryRequest::FollowUpStep()
{
    const bool followUp = isLevelKind && map && map->HasAddress() && !mapFlag;
    if (!followUp)
    {
        MoveTo(4);
        return false;
    }
    if (++counter == 2)
    {
        owner->flowFlag = true;
        GameDirector::get_Instance()->GoToAddress(map->nextAddress, 0, owner->WhenLevelLoaded(nullptr));
        MoveTo(6);
    }
    return false;
}

bool MapEntryRequest::ReloadStep()
{
    if (reloadScene)
    {
        if (counter++ == 0)
        {
            Ref<MapEntryRequest> self = this;
            GameDirector::get_Instance()->ReloadStartScene(System::Action::FromLambda([self] { self->MoveTo(5); }));
        }
        return false;
    }
    // A playing full-screen video holds the map back until it ends.
    if (!FullScreenVideoBinding::get_IsPlaying())
        MoveTo(5);
    return false;
}

bool MapEntryRequest::MapStep()
{
    if (mapFlag)
    {
        state = 7;
        counter = 1;
        return false;
    }
    if (counter++ == 0)
    {
        if (Ref<MapScreenHost> screen = As<MapScreenHost>(owner->mapScreen))
            screen->PointAt(WithoutSubMap(address), kMapPointFlag);
        owner->ShowScreen(owner->mapScreen);
    }
    return true;
}

Ref<MapMenu> MapMenu::Attach(const Ref<RE::GameObject>& owner)
{
    Ref<MapMenu> menu = owner->AddComponent<MapMenu>();
    // The menu's level entries and map returns run behind the object's own transition overlay.
    ScreenTransition::Attach(owner);
    menu->SetUp();
    return menu;
}

void MapMenu::SetUp()
{
    Ref<SessionScreen> session = SessionScreen::Create();
    Ref<MapScreenHost> map = MapScreenHost::Create();
    Ref<UIManager> ui = UIManager::Create();
    // The UI's list screen is the results host: its window lists the run's results.
    resultsHost = ResultsHost::Create();
    Ref<OverlayScreen> overlay = OverlayScreen::Create();
    recordBrowser = RecordBrowserWindow::Create();
    recordBrowser->get_transform()->SetParent(get_transform(), false);
    sessionScreen = session;
    mapScreen = map;
    uiManager = ui;
    listScreen = resultsHost;
    overlayScreen = overlay;
    AttachHandlers(session, map, ui, overlay);
    for (const Ref<ScreenBehaviour>& screen : {sessionScreen, mapScreen, uiManager, listScreen, overlayScreen})
        if (screen)
            screen->get_transform()->SetParent(get_transform(), false);
    // The UI manager's own screens stay beside it, under the menu, so a scene load keeps them too.
    for (const Ref<RE::MonoBehaviour>& side : {Ref<RE::MonoBehaviour>(ui->itemSelect), Ref<RE::MonoBehaviour>(ui->unlockPanel)})
        if (RE::Object::OperatorBool(side))
            side->get_transform()->SetParent(get_transform(), true);
    pointerIdleTime = kPointerIdleTime;
}

void MapMenu::AttachHandlers(const Ref<SessionScreen>& session, const Ref<MapScreenHost>& map, const Ref<UIManager>& ui, const Ref<OverlayScreen>& overlay)
{
    Ref<MapMenu> self = this;
    session->backRequested = System::CombineDelegates(session->backRequested, Fn([self]() { self->ReturnToMap(nullptr, kReturnKind, false, nullptr); }));
    session->continueRequested = System::CombineDelegates(session->continueRequested, Fn([self]() { self->Continue(); }));
    map->backRequested = System::CombineDelegates(map->backRequested, Fn([self]() { self->ShowSession(); }));
    // The map's replay asks whether to play the map's level again; the answer is the restart's flag.
    map->replayRequested = System::CombineDelegates(map->replayRequested, Fn([]() {
        Confirm(false, System::ActionOf<bool>::FromLambda([](bool restart) { RestartWhenAsked(restart); }));
    }));
    // The map hands out the address of the level its panel played.
    map->add_LevelChosen(LevelChosenHandler::FromLambda([self](Ref<System::Object> level, Ref<MapScreenHost>) {
        if (Ref<LevelAddress> address = As<LevelAddress>(level))
            self->EnterLevel(address, 0);
    }));
    // The pause menu's World map button leaves the run for the map; inside a sub-map it quits the
    // sub-map's run, which takes the hero back to the map around it.
    ui->leaveRequested = UIManagerHandler::FromLambda([self](Ref<UIManager>) { self->LeaveToMap(kLeaveKind, false); });
    ui->leaveAtCheckpointRequested = UIManagerHandler::FromLambda([](Ref<UIManager>) { LeaveLevel(); });
    // The pause button pressed again while the pause menu shows asks whether to go back to the map.
    ui->pauseAgainHandler = PauseAgainHandler::FromLambda([self](Ref<UIManager>, Ref<System::ActionOf<bool>> answer) { self->ConfirmReturnToMap(answer); });
    // While one of the UI manager's screens shows, game time stands and the mode takes no touches.
    ui->visibilityChanged = System::ActionOf<bool>::FromLambda([](bool visible) { Pause(visible); });
    StaticsOf<UIManager>().restartHandler = Fn([]() { RestartWithDefaultSounds(); });
    // The results window's first button goes back to the map, its second back to the session.
    resultsHost->primaryChosen = ResultsChoiceHandler::FromLambda([self](Ref<ResultsHost>) { self->ReturnToCurrentMap(self->resultsReturnKind, nullptr); });
    resultsHost->secondaryChosen = ResultsChoiceHandler::FromLambda([self](Ref<ResultsHost>) { self->ShowSession(); });
    overlay->returnRequested = System::ActionOf<OverlayScreen>::FromLambda([self](Ref<OverlayScreen> screen) { self->ReturnToCurrentMap(screen->returnKind, nullptr); });
}

Ref<System::ActionOf<LevelRuntime>> MapMenu::WhenLevelLoaded(const Ref<System::ActionOf<LevelRuntime>>& done)
{
    Ref<MapMenu> self = this;
    return System::ActionOf<LevelRuntime>::FromLambda([self, done](Ref<LevelRuntime> level) {
        self->flowFlag = false;
        // The UI manager shows whenever a level runs.
        if (RE::Object::OperatorBool(level))
            self->ShowUi();
        if (done)
            done->Invoke(level);
    });
}

void MapMenu::LeaveToMap(int32_t kind, bool reloadScene)
{
    // The flow resumes at the map itself, not inside one of its sub-maps.
    GameDirector::get_Instance()->get_LevelFlow()->SaveResumePoint(nullptr);
    ReturnToMap(GameDirector::get_Instance()->get_CurrentAddress(), kind, reloadScene, nullptr);
}

void MapMenu::ConfirmReturnToMap(const Ref<System::ActionOf<bool>>& answer)
{
    Ref<MapMenu> self = this;
    Confirm(true, System::ActionOf<bool>::FromLambda([self, answer](bool yes) {
        if (yes)
            self->LeaveToMap(kReturnKind, true);
        if (answer)
            answer->Invoke(yes);
    }));
}

void MapMenu::RestartWhenAsked(bool restart)
{
    if (restart)
        RestartLevel(kReplayFlags, kReplayStyle);
}

void MapMenu::RestartWithDefaultSounds()
{
    SoundEvents::ResetDefault();
    RestartLevel(1, 0);
}

void MapMenu::RestartLevel(int32_t flags, int32_t style)
{
    GameDirector::get_Instance()->Restart(flags, style);
}

void MapMenu::LeaveLevel()
{
    if (Ref<LevelRuntime> level = RunningLevel(); RederEngine::Object::OperatorBool(level))
        level->FailWithCode10();
}

void MapMenu::Update()
{
    UpdatePointer();
}

void MapMenu::ShowScreen(const Ref<ScreenBehaviour>& screen)
{
    if (current)
    {
        current->SetShown(false);
        current->set_enabled(false);
    }
    current = screen;
    if (screen)
    {
        screen->SetShown(true);
        screen->set_enabled(true);
        if (screen != overlayScreen)
            TellMode(screen->IsBlocking());
    }
    else if (overlayScreen)
        TellMode(false);
}

void MapMenu::ShowUi()
{
    TimeScaleControl::Request(kPauseSlot, 0, TimeScaleControl::kNeutralScale);
    ShowScreen(uiManager);
}

void MapMenu::ShowList(const Ref<System::Collections::Generic::List<GoalResult>>& list)
{
    resultsHost->SetResults(list);
    LookAtHero(kListCameraX, kListCameraY, kListCameraZ);
    ShowScreen(listScreen);
}

void MapMenu::LookAtHero(float x, float y, float z)
{
    Ref<GameDirector> director = StaticsOf<GameDirector>().Instance;
    if (!RederEngine::Object::OperatorBool(director) || !director->get_LevelFlow())
        return;
    Ref<LevelRuntime> level = director->get_CurrentLevel();
    if (!RederEngine::Object::OperatorBool(level) || !RederEngine::Object::OperatorBool(level->get_Hero()))
        return;
    const RederEngine::Vector3 front = level->get_Hero()->get_FrontPoint();
    CameraService::get_Instance()->SetFixedPosition({front.x + x, front.y + y, z});
}

void MapMenu::LookAtPoint(RederEngine::Vector3 point)
{
    CameraService::get_Instance()->SetFixedPosition({point.x, point.y + kPointCameraY, kPointCameraZ});
}

void MapMenu::PostSound(const Ref<RederEngine::Component>& component, uint32_t eventId)
{
    AkSoundEngine::PostEvent(eventId, component->get_gameObject());
}

Ref<System::ActionOf<float>> MapMenu::ContentProgress()
{
    return System::ActionOf<float>::FromLambda([](float progress) { LoadingIndicator::SetProgress(progress); });
}

void MapMenu::LogTimed(const Ref<System::String>& message)
{
    ScreenTransition::LogTimed(message);
}

void MapMenu::ShowResults(const Ref<System::Collections::Generic::List<GoalResult>>& results, int32_t returnKind)
{
    resultsReturnKind = returnKind;
    resultsHost->SetResults(results);
    ShowScreen(resultsHost);
}

bool MapMenu::IsCurrent(const Ref<ScreenBehaviour>& screen)
{
    return current && current == screen;
}

int32_t MapMenu::EntryStyle(bool prepareContent, const Ref<MapRecord>& map, int32_t style)
{
    if (prepareContent && HasContentTag(map))
        return style != kPlainStyle ? kStyledContentStyle : kContentStyle;
    return style;
}

bool MapMenu::StartLevel(const Ref<LevelAddress>& address, bool prepareContent, int32_t flags, int32_t startOption, const Ref<System::ActionOf<LevelRuntime>>& onDone,
                         int32_t style)
{
    Ref<LevelEntryRequest> request = New<LevelEntryRequest>();
    request->owner = this;
    request->prepareContent = prepareContent;
    request->map = LevelDatabase::get_Instance()->GetMap(address->level, address->map);
    request->address = address;
    request->loadFlags = flags;
    request->onDone = onDone;
    request->startOption = startOption;
    Ref<ScreenTransitionRequest> readiness =
        ScreenTransitionRequest::Make(System::FuncOf<int32_t, bool>::FromLambda([request](int32_t frames) { return request->IsReady(frames); }));
    return ScreenTransition::get_Instance()->Begin(nullptr, readiness, EntryStyle(prepareContent, request->map, style));
}

bool MapMenu::ReturnToMap(const Ref<LevelAddress>& address, int32_t kind, bool reloadScene, const Ref<System::Action>& onDone)
{
    Ref<MapEntryRequest> request = New<MapEntryRequest>();
    request->owner = this;
    request->kind = kind;
    request->isLevelKind = kind < 4;
    request->address = address;
    request->reloadScene = reloadScene;
    request->onDone = onDone;
    if (address)
        request->map = LevelDatabase::get_Instance()->GetMap(address->level, address->map);
    request->prepareContent = request->isLevelKind && HasMapContentTag(request->map);
    request->mapFlag = request->isLevelKind && request->map && request->map->HasFlags(MapRecord::kLeadsOnBit);
    Ref<ScreenTransitionRequest> readiness =
        ScreenTransitionRequest::Make(System::FuncOf<int32_t, bool>::FromLambda([request](int32_t frames) { return request->IsReady(frames); }));
    const int32_t style = request->prepareContent || request->mapFlag ? kContentStyle : kPlainStyle;
    return ScreenTransition::get_Instance()->Begin(nullptr, readiness, style);
}

bool MapMenu::ReturnToCurrentMap(int32_t kind, const Ref<System::Action>& onDone)
{
    return ReturnToMap(GameDirector::get_Instance()->get_CurrentAddress(), kind, kind > 3, onDone);
}

void MapMenu::EnterLevel(const Ref<LevelAddress>& address, int32_t startOption)
{
    if (!GameDirector::get_Instance()->IsReachable(address, false))
    {
        Inform(Str(kUnavailableKey), Str(kOkKey));
        return;
    }
    StartLevel(address, true, 0, startOption, nullptr, kPlainStyle);
}

void MapMenu::Continue()
{
    if (pendingAction)
    {
        ScreenTransition::get_Instance()->Begin(pendingAction, nullptr, kPlainStyle);
        return;
    }
    // Where the flow resumes, with its start information when the map is available.
    Ref<LevelAddress> next;
    Ref<MapFrame> start;
    const bool startKnown = GameDirector::get_Instance()->get_LevelFlow()->GetResumePoint(next, start);
    if (next && allowDirectStart)
        StartLevel(next, false, kContinueFlags, startKnown ? start->checkpointIndex : 0, nullptr, kPlainStyle);
    else
        ReturnToMap(next, kReturnKind, false, nullptr);
}

Ref<ChoiceRequest> MapMenu::Confirm(bool returnToMap, const Ref<System::ActionOf<bool>>& answer)
{
    Ref<System::Array<System::String>> buttons = System::Array<System::String>::New(2);
    (*buttons)[0] = Str(kYesKey);
    (*buttons)[1] = Str(kNoKey);
    return ChoiceDialog::Show(Str(returnToMap ? kConfirmReturnKey : kConfirmReplayKey), buttons, System::ActionOf<int32_t>::FromLambda([answer](int32_t index) {
                                  if (answer)
                                      answer->Invoke(index == 0);
                              }),
                              true);
}

Ref<ChoiceRequest> MapMenu::Inform(const Ref<System::String>& messageKey, const Ref<System::String>& buttonKey)
{
    Ref<System::Array<System::String>> buttons = System::Array<System::String>::New(1);
    (*buttons)[0] = buttonKey;
    return ChoiceDialog::Show(messageKey, buttons, nullptr, true);
}

void MapMenu::Pause(bool paused)
{
    TimeScaleControl::Request(kPauseSlot, 0, paused ? 0.0f : TimeScaleControl::kNeutralScale);
    if (Ref<ModeComponent> mode = Mode())
        mode->SetPaused(paused);
}

void MapMenu::UpdatePointer()
{
    if (RE::Time::get_time() < kPointerGrace)
        return;
    const float now = RE::Time::get_unscaledTime();
    const RE::Vector3 mouse = RE::Input::get_mousePosition();
    if (mouse.x != pointerIdle.lastMouse.x || mouse.y != pointerIdle.lastMouse.y)
    {
        pointerIdle.lastMouse = mouse;
        pointerIdle.lastActivity = now;
    }
    if (RE::Input::get_anyKey())
        pointerIdle.lastActivity = now;
    const bool video = FullScreenVideoBinding::get_IsPlaying();
    if (current)
    {
        const int32_t mode = current->GetCursorMode();
        if (mode == ScreenBehaviour::kHiddenPointer)
        {
            RE::Cursor::set_visible(false);
            RE::Cursor::set_lockState(RE::Input::GetMouseButton(0) ? RE::CursorLockMode::None : RE::CursorLockMode::Locked);
        }
        else
        {
            if (mode == ScreenBehaviour::kFreePointer && !video)
                RE::Cursor::set_visible(true);
            RE::Cursor::set_lockState(RE::CursorLockMode::None);
        }
    }
    if (RunningLevelKeepsPointer())
    {
        RE::Cursor::set_visible(true);
        return;
    }
    // While a full-screen video plays the pointer shows only while it is in use.
    if (video)
        RE::Cursor::set_visible(now - pointerIdle.lastActivity <= pointerIdleTime);
}

Ref<LevelRuntime> MapMenu::RunningLevel()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    return director && director->get_LevelFlow() ? director->get_CurrentLevel() : nullptr;
}

bool MapMenu::RunningLevelKeepsPointer()
{
    Ref<LevelRuntime> level = RunningLevel();
    return level && level->keepsPointer;
}

void MapMenu::TellMode(bool blocking)
{
    if (Ref<ModeComponent> mode = Mode())
        mode->SetBlocked(blocking);
}

Ref<ModeComponent> MapMenu::Mode()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!RederEngine::Object::OperatorBool(director) || !RederEngine::Object::OperatorBool(director->get_ModeComponent()))
        return nullptr;
    return director->get_ModeComponent();
}

REDER_VALUE_TYPE_BEGIN(PointerIdleTracker, "", "PointerIdleTracker")
    REDER_FIELD(lastActivity);
    REDER_FIELD(lastMouse);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(LevelEntryRequest, "", "LevelEntryRequest")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(owner);
    REDER_FIELD(prepareContent);
    REDER_FIELD(map);
    REDER_FIELD(contentReady);
    REDER_FIELD(address);
    REDER_FIELD(firstReadyFrame);
    REDER_FIELD(loadFlags);
    REDER_FIELD(onDone);
    REDER_FIELD(startOption);
    REDER_METHOD(IsReady);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapEntryRequest, "", "MapEntryRequest")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(state);
    REDER_FIELD(counter);
    REDER_FIELD(prepareContent);
    REDER_FIELD(map);
    REDER_FIELD(onDone);
    REDER_FIELD(address);
    REDER_FIELD(isLevelKind);
    REDER_FIELD(owner);
    REDER_FIELD(reloadScene);
    REDER_FIELD(mapFlag);
    REDER_FIELD(kind);
    REDER_METHOD(IsReady);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapMenu, "", "MapMenu")
    REDER_FIELD(mapScreen);
    REDER_FIELD(uiManager);
    REDER_FIELD(listScreen);
    REDER_FIELD(overlayScreen);
    REDER_FIELD_ACCESS(pointerIdle, kFieldPrivate);
    REDER_FIELD(pointerIdleTime);
    REDER_FIELD(sessionScreen);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(pendingAction, kFieldPrivate);
    REDER_FIELD_ACCESS(flowFlag, kFieldPrivate);
    REDER_FIELD(allowDirectStart);
    REDER_FIELD(resultsHost);
    REDER_FIELD(resultsReturnKind);
    REDER_FIELD(recordBrowser);
    REDER_METHOD(Attach);
    REDER_METHOD(SetUp);
    REDER_METHOD(Update);
    REDER_METHOD(ShowScreen);
    REDER_METHOD(ShowNone);
    REDER_METHOD(ShowResults);
    REDER_METHOD(IsCurrent);
    REDER_METHOD(get_IsMapCurrent);
    REDER_METHOD(get_Current);
    REDER_METHOD(get_AllowDirectStart);
    REDER_METHOD(set_AllowDirectStart);
    REDER_METHOD(set_PendingAction);
    REDER_METHOD(EntryStyle);
    REDER_METHOD(StartLevel);
    REDER_METHOD(ReturnToMap);
    REDER_METHOD(ReturnToCurrentMap);
    REDER_METHOD(RestartWithDefaultSounds);
    REDER_METHOD(EnterLevel);
    REDER_METHOD(Continue);
    REDER_METHOD(Confirm);
    REDER_METHOD(Inform);
    REDER_METHOD(Pause);
REDER_CLASS_END()
