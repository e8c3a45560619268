// The map screen: opens the world map over the current scene at an address when shown, closes it,
// relays the level the player starts to the screen manager, shows the map's dialog and popup, and may
// ask for a store rating when the map opens at certain levels.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/session/levels/LevelAddress.h"
#include "api/core/MonoBehaviour.h"
#include "game/presentation/menus/ScreenBehaviour.h"

class GameInput;
class LevelBook;
class MapScreenHost;
class MapSession;

class LevelChosenHandler final : public DelegateOf<LevelChosenHandler, void(Ref<System::Object>, Ref<MapScreenHost>)>
{
    REDER_CLASS(LevelChosenHandler, System::MulticastDelegate);
};

class MapScreenHost final : public ScreenBehaviour
{
    REDER_CLASS(MapScreenHost, ScreenBehaviour);
    static constexpr const char* kObjectName = "MapScreenHost";
    static constexpr int32_t kPopupInputLevel = 5;
    // The content's level-select book, placed on every map screen that is made.
    static constexpr const char* kBookPrefabName = "LevelBook";

    // A new map screen object, holding the content's book (closed) when the content has one.
    static Ref<MapScreenHost> Create();
    void Awake();
    // While the map shows, the left trigger opens the book.
    void Update();
    // The address and flag of its next showing.
    void PointAt(const Ref<LevelAddress>& at, int32_t flag);
    // Shown, the map opens at the address (an open map switches back on and begins there again);
    // hidden, the map switches off (its level panel hidden) and waits for the next showing.
    void SetShown(bool shown) override;
    Ref<MapScreenHost> Configure(const Ref<LevelAddress>& at, bool allowReview);
    void SetMapOpen(bool open);
    void ShowDialog(const Ref<System::ActionOf<int32_t>>& callback, const Ref<System::String>& value);
    bool get_IsPopupOpen();
    void SetPopupVisible(bool visible);
    Ref<MapScreenHost> get_Self() { return this; }
    // The screen flag the screen manager reads.
    bool get_KeepsScene() { return false; }
    void OnOpened();
    bool TryRequestReview();
    void RaiseLevelChosen(const Ref<System::Object>& level);
    void add_LevelChosen(Ref<LevelChosenHandler> handler) { levelChosen = System::CombineDelegates(levelChosen, handler); }
    // The level-select book on the host's object, opened and closed animated: its back press
    // closes it, its map events start the map's level as the panel does, and its pages list the
    // current world with the world's resource set and cover. Nothing without a book.
    void SetBookOpen(bool open);

    Ref<LevelChosenHandler> levelChosen;
    // The screen manager's: back from the map, and play the map's level again.
    Ref<System::Action> backRequested;
    Ref<System::Action> replayRequested;
    int32_t pointFlag;
    Ref<System::Action> opened;
    Ref<MapSession> map;
    Ref<LevelAddress> address;
    bool reviewAllowed;
    Ref<LevelBook> book;
    Ref<GameInput> input;

private:
    void PlaceBook();
    // The configuration's content download runs while the map shows, and the map's download panel
    // (when it has one) shows its progress; hidden, the panel stops checking the connection.
    void ShowDownload(bool shown);
    // The level the map starts is the host's chosen level.
    void RelayLevelStart();
    // Finds the book and becomes its owner; false without one.
    bool OwnBook();
};
