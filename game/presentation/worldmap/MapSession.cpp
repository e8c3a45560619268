#include "game/presentation/worldmap/MapPager.h"
#include "game/session/interfaces/MapSession.h"
#include "game/world/content/ContentLoader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include "api/core/GameObject.h"
#include "api/core/Input.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/camera/CameraService.h"
#include "game/session/interfaces/FloatingTextService.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/utils/CollectionUtil.h"
#include "game/session/config/GameConfig.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/presentation/panels/ReviewPrompt.h"
#include "game/session/interfaces/SocialService.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/interfaces/GameInput.h"
#include "game/presentation/worldmap/MapTouchSurface.h"
#include "game/framework/timing/TimerService.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/presentation/worldmap/MapDialog.h"
#include "game/presentation/worldmap/MapLevelMarker.h"
#include "game/presentation/worldmap/MapMarkerSlot.h"
#include "game/presentation/worldmap/MapNavigator.h"
#include "game/presentation/worldmap/MapPage.h"
#include "game/presentation/worldmap/MapRevealSequence.h"
#include "game/presentation/worldmap/MapWalker.h"
#include "game/presentation/worldmap/WorldMapCanvas.h"
#include "game/session/levels/LevelDatabase.h"

using RederEngine::Vector2;
using RederEngine::Vector3;
using MapSlots = System::Collections::Generic::List<MapMarkerSlot>;

void MapSession::ctor()
{
    idleDelay = 17.0f;
    destroyOnClose = true;
    disableOnStart = New<System::Collections::Generic::List<RederEngine::Behaviour>>();
    pages = New<MapPageList>();
    allSlots = New<MapSlots>();
}

Ref<CameraService> MapSession::Camera()
{
    return CameraService::get_Instance();
}

void MapSession::Awake()
{
    Ref<MapSession> self = this;
    handle = New<MapHandle>();
    handle->map = self;
    input = New<GameInput>();
    timers = New<TimerService>();
    root = get_transform();
    // Platforms of kind 1 want the confirmation dialog ready before it is first asked for.
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    if (RederEngine::Object::OperatorBool(config) && config->get_ActiveProfile() && config->get_ActiveProfile()->kind == kDialogAtWakeKind)
        get_Dialog();

    gestures = get_gameObject()->AddComponent<MapTouchSurface>();
    gestures->onDrag = System::ActionOf<Vector2>::FromLambda([self](Vector2 d) { self->OnDrag(d); });
    gestures->onPinch = System::ActionOf<float>::FromLambda([self](float c) { self->OnPinch(c); });
    gestures->onPinchEnd = System::ActionOf<float>::FromLambda([self](float s) { self->OnPinchEnd(s); });
    gestures->onDragEnd = System::ActionOf<Vector2>::FromLambda([self](Vector2 s) { self->OnDragEnd(s); });

    Camera()->SetBounds(cameraBounds);

    // The content's panel first, else the map's own; a map without either still shows a plain panel.
    panel = nullptr;
    if (Ref<RederEngine::GameObject> made = ContentLoader::InstantiateLevelPanel())
    {
        panel = made->GetComponent<Hud>();
        if (!panel)
            RederEngine::Object::Destroy(made);
    }
    if (!panel)
        panel = panelPrefab ? GameUtils::InstantiateTyped<Hud>(panelPrefab) : New<RederEngine::GameObject>(Str("LevelPanel"))->AddComponent<Hud>();
    panel->map = self;
    panel->Build();
    panel->playCallback = System::ActionOf<LevelAddress>::FromLambda([self](Ref<LevelAddress> level) { self->OnPlayRequested(level); });

    // A map without a designed canvas still pages: it gets a plain one.
    overlay = overlayPrefab ? GameUtils::InstantiateTyped<WorldMapCanvas>(overlayPrefab)
                            : New<RederEngine::GameObject>(Str("MapCanvas"))->AddComponent<WorldMapCanvas>();
    overlay->set_Session(self);
    if (overlay->pager)
        overlay->pager->map = self;
    if (!avatar)
        avatar = get_gameObject()->AddComponent<MapWalker>();

    highlighter = New<MapPageHighlighter>(self);
    ShowPage(0);

    navigator = New<MapNavigator>();
    navigator->Init(panel, input, -1);
}

void MapSession::ResolveStores()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!progress && director)
        progress = director->levelRecords;
    if (!statistics && director)
        statistics = director->valueStore;
}

int32_t MapSession::get_PageCount()
{
    return built ? builtPages : pages->pages->get_Length();
}

bool MapSession::get_IsReady()
{
    return interactive == 1 && !gestures->get_IsTracking();
}

void MapSession::Open(const Ref<LevelDatabase>& source, const Ref<LevelAddress>& at)
{
    Ref<MapHandle> link = handle;
    Begin(source, at ? at : ProgressAddress(source), System::Action::FromLambda([link] {
              if (link->map)
                  link->map->StartIdleTimer();
          }),
          true);
}

void MapSession::Build(const Ref<LevelDatabase>& source, const Ref<World>& world)
{
    builtPages = std::min(world->levels->get_Count(), pages->pages->get_Length());
    allSlots = New<MapSlots>();
    Ref<MapSession> self = this;
    for (int32_t i = 0; i < builtPages; ++i)
    {
        Ref<MapPage> page = (*pages->pages)[i];
        page->index = i;
        Ref<RederEngine::Transform> parent = root;
        if (page->anchor)
        {
            parent = page->anchor->get_transform();
            page->anchor->Data = Box<int32_t>(i);
            page->anchor->add_Tapped(TouchEventHandler::FromLambda([self](Ref<System::Object> s, Ref<TouchEventArgs> t) { self->OnPageTouched(s, t); }));
        }
        Ref<LevelEntry> level = (*world->levels)[i];
        const int32_t count = std::min(level->maps->get_Count(), page->slots->get_Length());
        for (int32_t j = 0; j < count; ++j)
        {
            Ref<MapMarkerSlot> slot = (*page->slots)[j];
            slot->globalIndex = allSlots->get_Count();
            allSlots->Add(slot);
            slot->special = (*level->maps)[j]->special;
            slot->address = New<LevelAddress>(source->currentWorld, i, j);
            Ref<MapLevelMarker> marker = CreateMarker(slot);
            slot->Setup(page, marker, parent);
            if (slotSprites && j < slotSprites->get_Length())
                marker->SetSpriteMesh((*slotSprites)[j], spriteMaterial);
            // The map's own world-map object, else (a record that lists no statistics) the one the
            // map screen gives every marker.
            Ref<MarkerStatistics> statistics = source->GetMapEntryObject(i, j);
            if (!statistics || CollectionUtil::LengthOrZero(statistics->entries) == 0)
                statistics = markerStatistics;
            if (statistics)
                marker->definition = statistics;
            marker->Data = slot;
            marker->add_Tapped(TouchEventHandler::FromLambda([self](Ref<System::Object> s, Ref<TouchEventArgs> t) { self->OnMarkerTouched(s, t); }));
            slot->add_Activated(MapSlotHandler::FromLambda([self](Ref<MapMarkerSlot> s) { self->FocusLevelPanel(s); }));
            marker->total = (*level->maps)[j]->itemCount;
        }
        page->slotCount = count;
    }
}

Ref<MapLevelMarker> MapSession::GetMarkerPrefab(const Ref<MapMarkerSlot>& slot)
{
    return slot->special && specialMarkerPrefab ? specialMarkerPrefab : markerPrefab;
}

Ref<MapLevelMarker> MapSession::CreateMarker(const Ref<MapMarkerSlot>& slot)
{
    return GameUtils::InstantiateTyped<MapLevelMarker>(GetMarkerPrefab(slot));
}

bool MapSession::IsOpen(const Ref<LevelDatabase>& source, const Ref<LevelAddress>& slotAddress)
{
    return progress->IsReached(slotAddress, source);
}

Ref<LevelAddress> MapSession::ProgressAddress(const Ref<LevelDatabase>& source)
{
    ResolveStores();
    Ref<LevelAddress> at = New<LevelAddress>(source->currentWorld, 0, 0);
    // Bounded, so a looping database cannot hang the map.
    for (int32_t steps = 0; progress->IsCompleted(at); ++steps)
    {
        Ref<LevelAddress> next = source->GetNextAddress(at);
        if (!next || steps > kWalkLimit)
            break;
        at = next;
    }
    return at;
}

void MapSession::Begin(const Ref<LevelDatabase>& source, const Ref<LevelAddress>& at, const Ref<System::Action>& onDone, bool selectMode)
{
    ResolveStores();
    panel->results = statistics;
    database = source;
    address = at;
    Ref<CameraService> camera = Camera();
    if (!built)
    {
        built = true;
        savedCameraMaxY = camera->get_Bounds().get_maxY();
        Build(source, source->GetWorld(source->currentWorld));
    }

    lastOpenPage = 0;
    Ref<MapSlots> reveal = New<MapSlots>();
    bool anyNews = false;
    Ref<MapMarkerSlot> selectedSlot;
    int32_t selectedPage = 0;
    bool carry = false;
    for (int32_t i = 0; i < builtPages; ++i)
    {
        Ref<MapPage> page = (*pages->pages)[i];
        for (int32_t j = 0; j < page->slotCount; ++j)
        {
            Ref<MapMarkerSlot> slot = (*page->slots)[j];
            Ref<MapLevelMarker> marker = slot->marker;
            if (!marker)
                break;
            const bool open = IsOpen(source, slot->address);
            Ref<ProgressRecord> record = progress->GetOrAddRecord(slot->address);
            bool newlyOpened = false;
            bool justCompleted = false;
            if (open)
            {
                lastOpenPage = i;
                const bool here = LevelAddress::OperatorEquals(slot->address, at);
                if (here)
                {
                    selectedSlot = slot;
                    selectedPage = i;
                }
                if (record->completed && here)
                    justCompleted = selectMode || marker->count != record->collected || marker->StatisticsDiffer(statistics, slot->address);
                else if (!record->completed && carry)
                    newlyOpened = true;
                if (justCompleted || newlyOpened)
                    reveal->Add(slot);
                anyNews = anyNews || justCompleted;
            }
            marker->LoadStatistics(statistics, slot->address);
            marker->SetState(open, record->collected, record->completed, newlyOpened, justCompleted);
            carry = justCompleted;
        }
    }
    if (!selectedSlot && allSlots->get_Count() > 0)
        selectedSlot = (*allSlots)[0];

    if (selectMode)
        ShowPage(selectedPage);
    else if (get_ShownPage() > lastOpenPage)
        MoveToPageFast(selectedPage);

    const RederEngine::Rect bounds = camera->get_Bounds();
    const float maxY = lastOpenPage < builtPages - 1 ? PageWorldPosition(lastOpenPage + 1).y : savedCameraMaxY;
    camera->SetBounds(RederEngine::Rect::FromMinMax(bounds.get_minX(), bounds.get_minY(), bounds.get_maxX(), maxY));
    if (barrier)
    {
        Vector3 at3 = barrier->get_position();
        barrier->set_position({at3.x, maxY, at3.z});
    }

    Ref<MapSession> self = this;
    if (selectMode)
    {
        SnapCameraToShownPage();
        if (selectedSlot)
            avatar->Init(self, selectedSlot);
        interactive = 0;
        gestures->set_enabled(false);
        RunRevealSequence(reveal, System::Action::FromLambda([self, onDone] {
                              self->SetInteractive(true);
                              if (Ref<MapMarkerSlot> pending = self->pendingSlot)
                              {
                                  self->pendingSlot = nullptr;
                                  self->SelectSlot(pending, false);
                              }
                              else if (!self->avatar->get_IsWalking())
                                  self->OpenLevelPanel();
                              if (onDone)
                                  onDone->Invoke();
                          }),
                          true);
        SetPageTargetsEnabled(false);
        return;
    }
    RunRevealSequence(reveal, System::Action::FromLambda([onDone] {
                          if (onDone)
                              onDone->Invoke();
                      }),
                      false);
    if (anyNews && selectedSlot)
        SelectSlot(selectedSlot, true);
    RefreshHighlight(true);
}

void MapSession::StartIdleTimer()
{
    Ref<MapHandle> link = handle;
    timers->Add(idleDelay, nullptr, System::Action::FromLambda([link] {
                    if (link->map)
                        link->map->SyncAndRefresh();
                }));
}

void MapSession::SyncAndRefresh()
{
    Ref<MapHandle> link = handle;
    Ref<System::Action> refresh = System::Action::FromLambda([link] {
        Ref<MapSession> map = link->map;
        if (!map)
            return;
        Ref<MapMarkerSlot> slot = map->avatar->get_Slot();
        Ref<LevelAddress> at = slot ? slot->address : map->address;
        map->Begin(map->database, at, System::Action::FromLambda([link] {
                       if (link->map)
                           link->map->StartIdleTimer();
                   }),
                   false);
    });
    // The stores answer on the main thread, possibly after the map is gone.
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (RederEngine::Object::OperatorBool(director))
    {
        director->SyncStores(refresh);
        return;
    }
    Ref<ProgressStore> store = progress;
    if (!store)
    {
        refresh->Invoke();
        return;
    }
    store->SyncRecords(System::ActionOf<int32_t>::FromLambda([refresh](int32_t) { refresh->Invoke(); }));
}

void MapSession::DestroyMap()
{
    RederEngine::Object::Destroy(get_gameObject());
}

void MapSession::Close()
{
    if (destroyOnClose)
    {
        RederEngine::Object::Destroy(get_gameObject());
        return;
    }
    PlaySound(closeSound);
    SoundEvents::ResetDefault();
}

Ref<MapDialog> MapSession::get_Dialog()
{
    if (!dialog)
        dialog = GameUtils::InstantiateTyped<MapDialog>(dialogPrefab);
    return dialog;
}

Ref<MapPopup> MapSession::get_Popup()
{
    if (!popup)
        popup = GameUtils::InstantiateTyped<MapPopup>(popupPrefab);
    return popup;
}

void MapSession::PlaySound(int32_t id)
{
    SoundEvents::Post(this, static_cast<uint32_t>(id));
}

void MapSession::PlaySoundNamed(const Ref<System::String>& name)
{
    AkSoundEngine::PostEvent(name, get_gameObject());
}

void MapSession::ShowPage(int32_t index)
{
    if (overlay->get_ShownLevel() != index)
    {
        overlay->SetLevel(index);
        if (pageSoundsEnabled && pageSounds && index >= 0 && index < pageSounds->get_Length())
            PlaySound((*pageSounds)[index]);
    }
    RefreshHighlight(false);
}

void MapSession::RefreshHighlight(bool force)
{
    if (!built)
        return;
    highlighter->Select(viewMode == kPageView ? get_ShownPage() : -1, force);
}

void MapSession::SetViewMode(int32_t mode)
{
    if (viewMode == mode)
        return;
    viewMode = mode;
    overlay->SetInteractable(mode == kPageView);
    RefreshHighlight(false);
}

void MapSession::SetInteractive(bool on)
{
    const int32_t value = on ? 1 : 0;
    if (interactive == value)
        return;
    interactive = value;
    gestures->set_enabled(on);
}

void MapSession::SetPageTargetsEnabled(bool on)
{
    for (int32_t i = 0; i < pages->pages->get_Length(); ++i)
        (*pages->pages)[i]->SetAnchorEnabled(on);
}

Vector3 MapSession::PageWorldPosition(int32_t index)
{
    return (*pages->pages)[index]->GetWorldPosition(root);
}

void MapSession::MoveToPageDamped(int32_t index, Vector3 damping)
{
    Ref<MapPage> page = (*pages->pages)[index];
    if (viewMode != kPageView)
        PlaySound(leavingOverviewSound);
    SetViewMode(kPageView);
    ShowPage(index);
    SetPageTargetsEnabled(false);
    dragOffset = 0.0f;
    MoveCamera(page->GetWorldPosition(root), damping);
    if (avatar->get_IsWalking())
        return;
    Ref<MapMarkerSlot> slot = avatar->get_Slot();
    if (slot && slot->page.Get() == page.Get())
        OpenLevelPanel();
    else
        HideLevelPanel();
}

void MapSession::MoveCamera(Vector3 target, Vector3 damping)
{
    Ref<CameraService> camera = Camera();
    const Vector2 half = camera->GetHalfExtentsAtDepth(planeDepth - target.z);
    const RederEngine::Rect bounds = camera->get_Bounds();
    // A view wider than the bounds keeps the lower limit.
    const float x = std::max(bounds.get_minX() + half.x, std::min(target.x, bounds.get_maxX() - half.x));
    const float y = std::max(bounds.get_minY() + half.y, std::min(target.y, bounds.get_maxY() - half.y));
    camera->SetFixedPosition({x, y, target.z}, damping);
}

void MapSession::SnapCameraToShownPage()
{
    Ref<CameraService> camera = Camera();
    camera->StopFollowing();
    const Vector3 position = PageWorldPosition(std::max(0, get_ShownPage()));
    camera->SetFixedPosition(position, {0.3f, 0.3f, 0.3f});
    camera->set_LocalPosition(position);
}

Vector3 MapSession::CameraTarget()
{
    return Camera()->get_StoredPosition();
}

float MapSession::DepthForHeight(float height)
{
    const float h0 = depthPoint0.y, h1 = depthPoint1.y;
    // Two points at one height define no slope: the first depth holds.
    if (h1 == h0)
        return depthPoint0.z;
    return depthPoint0.z + (height - h0) / (h1 - h0) * (depthPoint1.z - depthPoint0.z);
}

bool MapSession::SelectSlot(const Ref<MapMarkerSlot>& slot, bool force)
{
    Ref<MapHandle> link = handle;
    const bool started = avatar->GoTowards(slot, force, System::Action::FromLambda([link] {
        if (link->map)
            link->map->OnAvatarArrived();
    }));
    if (!started)
        return false;
    SetWalking(true);
    HideLevelPanel();
    return true;
}

void MapSession::MoveAvatarToPage(int32_t page)
{
    Ref<MapHandle> link = handle;
    const bool started = avatar->GoToLevelEntry((*pages->pages)[page], System::Action::FromLambda([link] {
        if (link->map)
            link->map->OnAvatarArrived();
    }));
    if (started)
    {
        SetWalking(true);
        HideLevelPanel();
    }
    else if (!avatar->get_IsWalking())
        OpenLevelPanel();
}

void MapSession::OnAvatarArrived()
{
    if (viewMode == kPageView)
        OpenLevelPanel();
}

void MapSession::OpenLevelPanel()
{
    Ref<MapMarkerSlot> slot = avatar->get_Slot();
    if (!slot)
        return;
    if (interactive == 1)
        panel->ShowMap(slot->address, slot->marker, true);
    const std::string name = (levelSoundPrefix ? levelSoundPrefix->ToUtf8() : std::string()) + std::to_string(slot->address->level + 1) + kSoundSeparator +
                             std::to_string(slot->address->map + 1);
    PlaySoundNamed(Str(name.c_str()));
    SetWalking(false);
}

void MapSession::HideLevelPanel()
{
    panel->Hide();
}

void MapSession::OnMarkerTouched(Ref<System::Object>, Ref<TouchEventArgs> touch)
{
    Ref<MapMarkerSlot> slot = As<MapMarkerSlot>(touch->Data);
    if (get_IsReady())
        SelectSlot(slot, false);
    else
        pendingSlot = slot;
}

void MapSession::OnPageTouched(Ref<System::Object>, Ref<TouchEventArgs> touch)
{
    const int32_t index = Unbox<int32_t>(touch->Data);
    if (index <= lastOpenPage)
        MoveToPage(index);
}

void MapSession::FocusLevelPanel(Ref<MapMarkerSlot>)
{
    if (get_IsReady())
        navigator->TrySelect(panel);
}

void MapSession::OnPlayRequested(Ref<System::Object> level)
{
    if (interactive != 1)
        return;
    PlaySound(playRequestSound);
    StartLevel(level);
}

void MapSession::StartLevel(const Ref<System::Object>& level)
{
    for (int32_t i = 0; i < disableOnStart->get_Count(); ++i)
        if (Ref<RederEngine::Behaviour> behaviour = (*disableOnStart)[i])
            behaviour->set_enabled(false);
    PlaySound(levelStartSound);
    if (onLevelStart)
        onLevelStart->Invoke(level);
}

void MapSession::SetWalking(bool on)
{
    if (walking == on)
        return;
    walking = on;
    PlaySound(on ? walkStartSound : walkStopSound);
}

void MapSession::Update()
{
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
    navigator->Update();
    StepStick();
    if (input->LayerBackPressed())
        GameDirector::ShowQuitConfirmation();
    const float now = RederEngine::Time::get_unscaledTime();
    if (now > nextPlatformPoll)
    {
        nextPlatformPoll = now + kPollSeconds;
        SocialService::get_Instance()->Poll();
    }
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    if (config && config->developerMode)
        RunDeveloperCommands();
}

void MapSession::StepStick()
{
    const float x = input->LayerHorizontal();
    const int32_t direction = x > kStickThreshold ? 1 : (x < -kStickThreshold ? -1 : 0);
    if (stickDirection == 0 && direction != 0 && overlay->pager)
    {
        overlay->pager->set_Value(overlay->pager->get_Value() + static_cast<float>(direction));
        navigator->CancelAdjust();
    }
    stickDirection = direction;
}

void MapSession::OnDestroy()
{
    if (dialog)
        RederEngine::Object::Destroy(dialog->get_gameObject());
    navigator->Release();
    SetWalking(false);
    if (panel)
        RederEngine::Object::Destroy(panel->get_gameObject());
    if (overlay)
        RederEngine::Object::Destroy(overlay->get_gameObject());
    handle->map = nullptr;
}

void MapSession::DevelopSet(const Ref<LevelAddress>& at, bool finished)
{
    Ref<ProgressRecord> record = progress->GetOrAddRecord(at);
    record->collected = finished ? database->GetMapAt(at)->itemCount : 0;
    record->completed = finished;
    record->visited = finished;
    progress->Save(at, record);
}

void MapSession::DevelopAfterChange(const char* notice)
{
    // A map locked again moves the furthest completed map back, which saving alone never does.
    progress->RebuildTracker();
    Open(database, address);
    if (Ref<GameDirector> director = GameDirector::get_Instance())
    {
        Ref<SharedProgressRecord> shared = director->GetSharedRecord();
        shared->MarkChanged();
        director->SetSharedRecord(shared);
    }
    FloatingTextService::Show(Str(notice));
}

void MapSession::RunDeveloperCommands()
{
    const bool modifier = GameInput::LeftTriggerHeld() || RederEngine::Input::GetKey(GameInput::kLeftShift);
    const bool p = RederEngine::Input::GetKeyDown(112) || GameInput::Action2Pressed();
    const bool n = RederEngine::Input::GetKeyDown(110) || GameInput::Action3Pressed();
    if (!p && !n)
        return;
    // Only the first matching command runs: P (lock) before N (finish).
    const bool finish = !p;
    // Every walk over the world is bounded, so a looping database cannot hang the map.
    auto walk = [this](auto&& visit) {
        Ref<LevelAddress> at = New<LevelAddress>(0, 0, 0);
        for (int32_t steps = 0; at; ++steps)
        {
            if (steps > kWalkLimit)
                ThrowNew<System::InvalidOperationException>(Str("MapSession: the level walk did not end"));
            if (!visit(at))
                return at;
            at = database->GetNextAddress(at);
        }
        return Ref<LevelAddress>();
    };
    if (modifier)
    {
        walk([&](const Ref<LevelAddress>& at) {
            DevelopSet(at, finish);
            return true;
        });
        DevelopAfterChange(finish ? "all levels finished" : "all levels locked");
        return;
    }
    Ref<LevelAddress> unfinished = walk([&](const Ref<LevelAddress>& at) { return progress->IsCompleted(at); });
    Ref<LevelAddress> target = p ? (unfinished ? database->GetPreviousAddress(unfinished) : Ref<LevelAddress>()) : unfinished;
    if (!target)
    {
        FloatingTextService::Show(Str("nothing to change"));
        return;
    }
    DevelopSet(target, finish);
    const std::string notice = (p ? "locked " : "finished ") + std::to_string(target->map + 1) + "-" + std::to_string(target->level + 1);
    DevelopAfterChange(notice.c_str());
}

int32_t MapSession::get_ShownPage()
{
    return overlay->get_ShownLevel();
}

// The map's answers to the gesture surface: dragging scrolls between the open pages or pans the
// overview, pinching zooms between the overview depth and the page depth, and letting go settles
// on a page or in the overview.
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kOverviewPanScale = 260.0f;
constexpr float kPinchScale = 120.0f;
constexpr float kFlickSpeed = 0.005f;

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return std::max(low, std::min(value, high));
}

// Round half to even, then saturate: NaN and huge offsets cannot overflow the page index.
int32_t RoundToPage(float value)
{
    const float rounded = std::nearbyint(value);
    if (!(rounded == rounded))
        return 0;
    return static_cast<int32_t>(std::max(-1.0e6f, std::min(rounded, 1.0e6f)));
}

int32_t FloorToPage(float value)
{
    const float floored = std::floor(value);
    if (!(floored == floored))
        return 0;
    return static_cast<int32_t>(std::max(-1.0e6f, std::min(floored, 1.0e6f)));
}
} // namespace

void MapSession::OnDrag(Vector2 delta)
{
    if (viewMode == kOverview)
    {
        const Vector3 c = CameraTarget();
        const float x = c.x - delta.x * kOverviewPanScale;
        const float y = c.y - delta.y * kOverviewPanScale;
        MoveCameraSmooth({x, y, DepthForHeight(y)});
    }
    else if (viewMode == kPageView)
    {
        dragOffset -= 2.0f * delta.y;
        ScrollCamera();
    }
}

void MapSession::ScrollCamera()
{
    if (lastOpenPage == 0)
        return;
    const float p = dragOffset + static_cast<float>(get_ShownPage());
    const int32_t d = Clamp(FloorToPage(p), 0, lastOpenPage - 1);
    const float f = std::max(0.0f, std::min(p - static_cast<float>(d), 1.0f));
    const Vector3 a = PageWorldPosition(d);
    const Vector3 b = PageWorldPosition(d + 1);
    MoveCameraSmooth({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, CameraTarget().z});
}

void MapSession::OnDragEnd(Vector2 speed)
{
    if (viewMode != kPageView || lastOpenPage <= 0)
        return;
    const float p = dragOffset + static_cast<float>(get_ShownPage());
    const int32_t nearest = Clamp(RoundToPage(p), 0, lastOpenPage);
    const int32_t below = Clamp(FloorToPage(p), 0, lastOpenPage - 1);
    int32_t target = nearest;
    if (speed.y > kFlickSpeed)
        target = below;
    else if (speed.y < -kFlickSpeed)
        target = below + 1;
    MoveToPage(target);
}

void MapSession::OnPinch(float change)
{
    const Vector3 c = CameraTarget();
    const Vector3 page = PageWorldPosition(NearestOpenPage());
    const float overview = DepthForHeight(c.y);
    // The overview depth bounds the zoom out, the page's depth the zoom in.
    const float z = std::max(overview, std::min(change * kPinchScale + c.z, page.z));
    MoveCameraSmooth({c.x, c.y, z});
    SetViewMode(kZooming);
}

void MapSession::OnPinchEnd(float speed)
{
    if (speed > kFlickSpeed || (speed >= -kFlickSpeed && viewMode == kPageView))
        SnapToNearestPage();
    else
        EnterOverview();
}

int32_t MapSession::NearestOpenPage()
{
    const Vector3 c = CameraTarget();
    int32_t best = 0;
    float bestDistance = INFINITY;
    for (int32_t i = 0; i <= lastOpenPage; ++i)
    {
        const Vector3 p = PageWorldPosition(i);
        const float d = (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z);
        if (d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void MapSession::SnapToNearestPage()
{
    ShowPage(NearestOpenPage());
    MoveToPage(get_ShownPage());
}

void MapSession::EnterOverview()
{
    SetViewMode(kOverview);
    SetPageTargetsEnabled(true);
    const Vector3 c = CameraTarget();
    MoveCameraSmooth({c.x, c.y, DepthForHeight(c.y)});
    HideLevelPanel();
    PlaySound(overviewSound);
}

bool MapSession::TryEnterOverview()
{
    if (interactive != 1)
        return false;
    EnterOverview();
    return true;
}

void MapSession::RunRevealSequence(const Ref<System::Collections::Generic::List<MapMarkerSlot>>& slots, const Ref<System::Action>& completion, bool select)
{
    New<MapRevealSequence>(this, slots, completion, select)->Start();
}

REDER_CLASS_BEGIN(MapHandle, "", "MapHandle")
    REDER_FIELD(map);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapSession, "", "MapSession")
    REDER_FIELD(markerPrefab);
    REDER_FIELD(specialMarkerPrefab);
    REDER_FIELD(idleDelay);
    REDER_FIELD(nextPlatformPoll);
    REDER_FIELD(overlayPrefab);
    REDER_FIELD(panelPrefab);
    REDER_FIELD(dragOffset);
    REDER_FIELD(root);
    REDER_FIELD(lastOpenPage);
    REDER_FIELD(stickDirection);
    REDER_FIELD(depthPoint0);
    REDER_FIELD(depthPoint1);
    REDER_FIELD(savedCameraMaxY);
    REDER_FIELD(dialogPrefab);
    REDER_FIELD(dialog);
    REDER_FIELD(popupPrefab);
    REDER_FIELD(popup);
    REDER_FIELD(gestures);
    REDER_FIELD(avatar);
    REDER_FIELD(barrier);
    REDER_FIELD(pages);
    REDER_FIELD(built);
    REDER_FIELD(viewMode);
    REDER_FIELD(handle);
    REDER_FIELD_ACCESS(pendingSlot, kFieldPrivate);
    REDER_FIELD(disableOnStart);
    REDER_FIELD(planeDepth);
    REDER_FIELD(cameraBounds);
    REDER_FIELD(destroyOnClose);
    REDER_FIELD(onLevelStart);
    REDER_FIELD(interactive);
    REDER_FIELD(closeSound);
    REDER_FIELD(walkStartSound);
    REDER_FIELD(walkStopSound);
    REDER_FIELD(openSound);
    REDER_FIELD(completeSound);
    REDER_FIELD(overviewSound);
    REDER_FIELD(leavingOverviewSound);
    REDER_FIELD(levelSoundPrefix);
    REDER_FIELD(pageSounds);
    REDER_FIELD(pageSoundsEnabled);
    REDER_FIELD(input);
    REDER_FIELD(navigator);
    REDER_FIELD(highlighter);
    REDER_FIELD(levelStartSound);
    REDER_FIELD(playRequestSound);
    REDER_FIELD(walking);
    REDER_FIELD(allSlots);
    REDER_FIELD(slotSprites);
    REDER_FIELD(spriteMaterial);
    REDER_FIELD(panel);
    REDER_FIELD(overlay);
    REDER_FIELD(timers);
    REDER_FIELD(progress);
    REDER_FIELD(statistics);
    REDER_FIELD(markerStatistics);
    REDER_FIELD(database);
    REDER_FIELD(address);
    REDER_FIELD(builtPages);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(Begin);
    REDER_METHOD(Open);
    REDER_METHOD(ProgressAddress);
    REDER_METHOD(StartIdleTimer);
    REDER_METHOD(SyncAndRefresh);
    REDER_METHOD(DestroyMap);
    REDER_METHOD(Close);
    REDER_METHOD(get_Dialog);
    REDER_METHOD(get_Popup);
    REDER_METHOD(get_LastOpenPage);
    REDER_METHOD(get_ViewMode);
    REDER_METHOD(get_ShownPage);
    REDER_METHOD(get_Navigator);
    REDER_METHOD(get_IsReady);
    REDER_METHOD(PlaySound);
    REDER_METHOD(PlaySoundNamed);
    REDER_METHOD(TryEnterOverview);
    REDER_METHOD(OnMarkerTouched);
    REDER_METHOD(OnPageTouched);
    REDER_METHOD(FocusLevelPanel);
    REDER_METHOD(OnPlayRequested);
REDER_CLASS_END()
