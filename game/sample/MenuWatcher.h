// MenuWatcher: plays the game's menus headless, from the title through the world map into a
// level and back, and prints each screen as it shows ("menu F title", "menu F map W L M", ...,
// F being the player's frame). The director's screens are its own: the screen transition and the
// screen root (`MapMenu`), whose map screen opens the scene's map, whose UI manager shows over the
// level, whose results host shows the level's results through `ScreenTransition::ShowResults`
// and whose return to the current map (the results window's button) unloads the level behind the
// transition and shows the map again. Standing in for the rest of the director's start-up (its
// stores and level loading, which the sample bundle does not carry), it shows the map screen when
// the title continues, starts the level the map asks for and stores the finished map's record;
// it also stands in for the hero's touch walk (a touch held on the lower right steers right). The
// level panel plays through its own touch target. The last line hashes the map's stored record
// and the screen trace.
#pragma once
#include "api/core/MonoBehaviour.h"

class GameDirector;
class LevelAddress;
class LevelDatabase;
class LevelEndInfo;
class LevelRuntime;
class MapSession;
class OutroFunction;
class ProgressStore;
class ResultsHost;
class TitleScreen;
class UIManager;

class MenuWatcher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MenuWatcher, RederEngine::MonoBehaviour);

    static constexpr const char* kStoreName = "menus";

    void Start();
    void Update();
    void OnTitleContinue(Ref<OutroFunction> outro);
    void OnLevelStart(Ref<System::Object> level);
    void OnEnded(Ref<LevelEndInfo> info);

    Ref<TitleScreen> title;
    Ref<MapSession> map;
    Ref<LevelRuntime> runtime;
    Ref<UIManager> uiPrefab;

private:
    // The map's statistics store, which the director would open.
    void OpenStatistics();
    void PollScreens();
    void PollTouches();
    // Prints "menu F what" and adds it to the trace.
    void Show(const std::string& what);
    static std::string AddressText(const Ref<LevelAddress>& address);
    // "end HASH" over the trace and the map's stored record, then whether that record decodes
    // as completed.
    void ShowEnd();

    Ref<GameDirector> director;
    Ref<ProgressStore> records;
    Ref<LevelAddress> address;
    Ref<UIManager> ui;
    Ref<ResultsHost> results;
    // The screen shown last: 0 none, 1 title, 2 map, 3 panel, 4 level, 5 hud, 6 results, 7 the
    // map again after the end line (nothing more is printed).
    int32_t screen;
    int32_t uiState;
    bool steering;
    bool released;
    uint64_t trace;
};
