#include "game/presentation/worldmap/MapScreenHost.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/MapSession.h"
#include "game/world/content/ContentLoader.h"
#include "game/session/config/GameConfig.h"
#include "game/session/config/LoadPlan.h"
#include "game/presentation/market/DownloadProgressIndicator.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/presentation/screens/LevelBook.h"
#include "game/presentation/screens/LevelBookPageView.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/progress/ProgressStore.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/presentation/worldmap/MapDialog.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/session/interfaces/GameInput.h"
#include "game/session/context/AssetRegistry.h"

namespace
{
// The first download panel at or under the transform, active or not.
Ref<DownloadProgressIndicator> FindDownloadPanel(const Ref<RederEngine::Transform>& at)
{
    if (Ref<DownloadProgressIndicator> panel = at->get_gameObject()->GetComponent<DownloadProgressIndicator>(); RederEngine::Object::OperatorBool(panel))
        return panel;
    for (int32_t i = 0; i < at->get_childCount(); ++i)
        if (Ref<DownloadProgressIndicator> panel = FindDownloadPanel(at->GetChild(i)))
            return panel;
    return nullptr;
}
} // namespace

Ref<MapScreenHost> MapScreenHost::Create()
{
    Ref<MapScreenHost> host = New<RederEngine::GameObject>(Str(kObjectName))->AddComponent<MapScreenHost>();
    host->PlaceBook();
    return host;
}

void MapScreenHost::PlaceBook()
{
    Ref<RederEngine::GameObject> prefab = AssetRegistry::GetNamedAs<RederEngine::GameObject>(kBookPrefabName);
    if (!RederEngine::Object::OperatorBool(prefab))
        return;
    Ref<RederEngine::GameObject> made = Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(prefab));
    made->get_transform()->SetParent(get_transform(), false);
    book = made->GetComponent<LevelBook>();
    if (!RederEngine::Object::OperatorBool(book))
    {
        RederEngine::Debug::LogError(Str("The level book prefab holds no book."));
        RederEngine::Object::Destroy(made);
        book = nullptr;
        return;
    }
    // Closed until the map screen opens it.
    made->SetActive(false);
}

void MapScreenHost::Awake()
{
    input = New<GameInput>();
}

void MapScreenHost::Update()
{
    if (!input || !RederEngine::Object::OperatorBool(map) || !map->get_gameObject()->get_activeSelf())
        return;
    if (input->LayerLeftTriggerPressed() && RederEngine::Object::OperatorBool(book) && book->state == LevelBook::kClosed)
        SetBookOpen(true);
}

void MapScreenHost::PointAt(const Ref<LevelAddress>& at, int32_t flag)
{
    address = at;
    pointFlag = flag;
}

void MapScreenHost::SetShown(bool shown)
{
    const bool open = RederEngine::Object::OperatorBool(map);
    if (!shown)
    {
        ShowDownload(false);
        if (RederEngine::Object::OperatorBool(book) && book->get_IsOpen())
            book->Show(false, false);
        // The level panel hangs under the camera, not the map: hidden, it no longer takes touches,
        // and it leaves with the map rather than over the next screen.
        if (open)
        {
            if (RederEngine::Object::OperatorBool(map->panel))
                map->panel->HideNow();
            map->get_gameObject()->SetActive(false);
        }
        return;
    }
    if (open)
    {
        map->get_gameObject()->SetActive(true);
        map->Open(LevelDatabase::get_Instance(), address);
        RelayLevelStart();
    }
    else
        SetMapOpen(true);
    ShowDownload(true);
}

void MapScreenHost::ShowDownload(bool shown)
{
    if (!RederEngine::Object::OperatorBool(map))
        return;
    Ref<DownloadProgressIndicator> panel = FindDownloadPanel(map->get_transform());
    if (!RederEngine::Object::OperatorBool(panel))
        return;
    if (!shown)
    {
        panel->StopChecking();
        return;
    }
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    Ref<LoadPlan> download = config ? config->contentDownload : nullptr;
    if (!download)
        return;
    download->Begin();
    panel->Show();
}

Ref<MapScreenHost> MapScreenHost::Configure(const Ref<LevelAddress>& at, bool allowReview)
{
    address = at;
    reviewAllowed = allowReview;
    return this;
}

void MapScreenHost::SetMapOpen(bool open)
{
    if (open == static_cast<bool>(map))
    {
        // Closing a map destroyed elsewhere only forgets it.
        if (!open)
            map = nullptr;
        return;
    }
    if (!open)
    {
        map->DestroyMap();
        map = nullptr;
        return;
    }
    map = ContentLoader::InstantiateMap();
    if (!map)
    {
        RederEngine::Debug::LogError(Str("The map screen has no map to open."));
        return;
    }
    map->destroyOnClose = false;
    map->Open(LevelDatabase::get_Instance(), address);
    // Opened once the running screen transition, if any, is over.
    Ref<MapScreenHost> self = this;
    Ref<System::Action> announce = System::Action::FromLambda([self] { self->OnOpened(); });
    Ref<ScreenTransition> transition = ScreenTransition::get_Instance();
    if (RederEngine::Object::OperatorBool(transition))
        transition->RunWhenIdle(announce);
    else
        announce->Invoke();
    RelayLevelStart();
}

void MapScreenHost::RelayLevelStart()
{
    Ref<MapScreenHost> self = this;
    map->onLevelStart = System::ActionOf<System::Object>::FromLambda([self](Ref<System::Object> level) { self->RaiseLevelChosen(level); });
}

void MapScreenHost::ShowDialog(const Ref<System::ActionOf<int32_t>>& callback, const Ref<System::String>& value)
{
    map->get_Dialog()->Show(callback, value);
}

bool MapScreenHost::get_IsPopupOpen()
{
    Ref<MapPopup> popup = map->get_Popup();
    return popup && popup->get_gameObject()->get_activeSelf();
}

void MapScreenHost::SetPopupVisible(bool visible)
{
    Ref<MapPopup> popup = map->get_Popup();
    popup->get_gameObject()->SetActive(visible);
    popup->input->set_Level(visible ? kPopupInputLevel : 0);
}

void MapScreenHost::OnOpened()
{
    if (GameConfig::RaisesMapOpened() && opened)
        opened->Invoke();
}

bool MapScreenHost::TryRequestReview()
{
    if (!address || !reviewAllowed)
        return false;
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    if (!config || !config->reviewLevels || !config->reviewLevels->Contains(address))
        return false;
    FullScreenVideoBinding::RequestAppStoreReview();
    return true;
}

bool MapScreenHost::OwnBook()
{
    if (!RederEngine::Object::OperatorBool(book))
        book = get_gameObject()->GetComponent<LevelBook>();
    if (!RederEngine::Object::OperatorBool(book))
        return false;
    Ref<MapScreenHost> self = this;
    book->closeRequested = System::Action::FromLambda([self] { self->SetBookOpen(false); });
    book->onEvent = System::ActionOf<LevelAddress>::FromLambda([self](Ref<LevelAddress> event) {
        if (RederEngine::Object::OperatorBool(self->map))
            self->map->StartLevel(event);
    });
    book->progress = LevelBookProgress::FromLambda([self](Ref<LevelAddress> entry) {
        Ref<ProgressStore> store = RederEngine::Object::OperatorBool(self->map) ? self->map->progress : nullptr;
        Ref<GameDirector> director = GameDirector::get_Instance();
        if (!store && director)
            store = director->levelRecords;
        return LevelBook::RecordOf(store, LevelDatabase::get_Instance(), entry);
    });
    book->onOpenFailed = System::Action::FromLambda([] { LevelBook::ShowOpenFailedNotice(); });
    Ref<LevelDatabase> database = LevelDatabase::get_Instance();
    Ref<World> world;
    if (database && database->TryGetWorld(database->currentWorld, world))
    {
        book->worldResources = world->resourceSet;
        book->worldCover = world->coverName;
    }
    return true;
}

void MapScreenHost::SetBookOpen(bool open)
{
    if (!OwnBook())
        return;
    if (open)
        book->Show(true, true);
    else if (book->get_IsOpen())
        book->Show(false, true);
}

void MapScreenHost::RaiseLevelChosen(const Ref<System::Object>& level)
{
    if (levelChosen)
        levelChosen->Invoke(level, this);
}

REDER_CLASS_BEGIN(LevelChosenHandler, "", "LevelChosenHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapScreenHost, "", "MapScreenHost")
    REDER_FIELD(levelChosen);
    REDER_FIELD(backRequested);
    REDER_FIELD(replayRequested);
    REDER_FIELD(pointFlag);
    REDER_FIELD(opened);
    REDER_FIELD(map);
    REDER_FIELD(address);
    REDER_FIELD(reviewAllowed);
    REDER_FIELD(book);
    REDER_FIELD(input);
    REDER_METHOD(Create);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(PointAt);
    REDER_METHOD(SetShown);
    REDER_METHOD(Configure);
    REDER_METHOD(SetMapOpen);
    REDER_METHOD(ShowDialog);
    REDER_METHOD(get_IsPopupOpen);
    REDER_METHOD(SetPopupVisible);
    REDER_METHOD(get_Self);
    REDER_METHOD(get_KeepsScene);
    REDER_METHOD(OnOpened);
    REDER_METHOD(TryRequestReview);
    REDER_METHOD(RaiseLevelChosen);
    REDER_METHOD(SetBookOpen);
REDER_CLASS_END()
