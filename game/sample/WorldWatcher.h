// WorldWatcher: plays the sample world headless, from the title through the world map into each
// of its maps in turn and back, and prints each screen as it shows ("menu F title", "menu F map
// W L M", ..., F being the player's frame), in the form MenuWatcher prints for one level. The
// screens, the level flow and the hero's control are the game's own; the watcher stands in only
// for the title's hand-over (it points the map at the first map not yet finished and gives the
// camera its colour clear back) and builds each
// level's shapes from their outlines as the level starts, as an editor bakes them. It prints the
// title's prompt once the title has looked it up ("title prompt TEXT"). While a level
// runs it prints the hero's rectangle on screen every 60 frames ("hero rect F X Y W H", frame
// pixels from the top left). Back from the last map's results it prints "end HASH" over the
// screen trace and every map's stored record.
#pragma once
#include "api/core/MonoBehaviour.h"

class GameDirector;
class LevelAddress;
class LevelRuntime;
class MapSession;
class OutroFunction;
class ProgressStore;
class ResultsHost;
class TitleScreen;
class UIManager;

class WorldWatcher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(WorldWatcher, RederEngine::MonoBehaviour);

    static constexpr int32_t kHeroRectEvery = 60;
    static constexpr int32_t kClearSolidColour = 2;
    static constexpr int32_t kHeroLayer = 1;
    static constexpr int32_t kCreatureLayer = 9;

    void Start();
    void Update();
    void OnTitleContinue(Ref<OutroFunction> outro);

    Ref<TitleScreen> title;
    Ref<MapSession> map;
    Ref<UIManager> uiPrefab;

private:
    void PollScreens();
    // The first map of the world not finished yet (the last one when all are).
    Ref<LevelAddress> FirstUnfinished();
    void BuildShapes(const Ref<LevelRuntime>& level);
    void ShowHeroRect(const Ref<LevelRuntime>& level);
    // The keyboard's arrows and space reach the hero as the touch control's walks do.
    void SteerByKeys(const Ref<LevelRuntime>& level);
    void ShowEnd();
    // "title prompt TEXT" once the title's prompt has its text.
    void ShowPrompt();

    Ref<GameDirector> director;
    Ref<ProgressStore> records;
    Ref<LevelAddress> address;
    Ref<UIManager> ui;
    Ref<ResultsHost> results;
    // The screen shown last: 0 none, 1 title, 2 map, 3 panel, 4 level, 5 hud (once the screen is
    // uncovered), 6 results, 7 the map again after the end line (nothing more is printed).
    int32_t screen;
    int32_t uiState;
    bool promptShown;
    uint64_t trace;
    float lastSteering;
};
