// MenuWatcher: plays the game's menus headless, from the title through the world map into a
// level and back, and prints each screen as it shows ("menu F title", "menu F map W L M", ...,
// F being the player's frame). The screens, the level flow and the hero's control are the game's
// own: the director runs its own start-up (its stores, game speed and mode component); its screen
// root (`MapMenu`) opens the map, plays the level the map's panel asks for (the director
// loads the map's level prefab behind the screen transition and shows the UI manager over it),
// the touch control walks the hero on taps, the director stores the finished map's record, shows
// its results and, on the results window's button, unloads the level and shows the map again. The
// director takes the title's hand-over and its map screen opens the content's map prefab; this
// only looks at the director's screens. The last line hashes the map's stored record and the
// screen trace.
#pragma once
#include "api/core/MonoBehaviour.h"

class GameDirector;
class LevelAddress;
class MapScreenHost;
class MapSession;
class ProgressStore;
class ResultsHost;
class TitleScreen;
class UIManager;

class MenuWatcher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MenuWatcher, RederEngine::MonoBehaviour);

    void Start();
    void Update();

    Ref<TitleScreen> title;

private:
    void PollScreens();
    // "end HASH" over the trace and the map's stored record, then whether that record decodes
    // as completed.
    void ShowEnd();

    Ref<GameDirector> director;
    Ref<MapScreenHost> mapScreen;
    Ref<MapSession> map;
    Ref<ProgressStore> records;
    Ref<LevelAddress> address;
    Ref<UIManager> ui;
    Ref<ResultsHost> results;
    // The screen shown last: 0 none, 1 title, 2 map, 3 panel, 4 level, 5 hud (once the screen is
    // uncovered), 6 results, 7 the map again after the end line (nothing more is printed).
    int32_t screen;
    int32_t uiState;
    uint64_t trace;
};
