// WorldWatcher: prints the sample world's screens as they show, from the title and the cut-scene
// through the world map into each of its maps in turn and back ("menu F title", "menu F
// cutscene", "menu F map W L M", ..., F being the game's frame, which stands still while the
// cut-scene pauses the game), in the form MenuWatcher prints for one level. The screens, the
// level flow and the hero's control are the game's own; it looks at the director's screens (the
// map its map screen opens, the UI manager, the results). It prints the title's prompt once the
// title has looked it up ("title prompt TEXT") and, after each map line, what the map shows of
// every node ("map nodes done open locked ...": finished, open to play, locked). While a level
// runs it prints the hero's rectangle on screen every 60 frames ("hero rect F X Y W H", frame
// pixels from the top left), the frame of every jump he takes off in ("hero jump F") and the
// HUD's gem count whenever it changes ("hud gems F N"). Back
// from the last map's results it prints "end HASH" over the screen trace and every map's stored
// record.
#pragma once
#include "api/core/MonoBehaviour.h"

class GameDirector;
class LevelAddress;
class LevelRuntime;
class MapScreenHost;
class MapSession;
class ResultsHost;
class TitleScreen;
class UIManager;

class WorldWatcher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(WorldWatcher, RederEngine::MonoBehaviour);

    static constexpr int32_t kHeroRectEvery = 60;
    // Frames from the steering lock a jump takes to his air state, at most.
    static constexpr int32_t kJumpFrames = 15;

    void Start();
    void Update();

    Ref<TitleScreen> title;

    // Frames between the hero's lines ("hero rect", "hero at"); 0: every kHeroRectEvery.
    int32_t heroEvery;

private:
    void PollScreens();
    // "map M ..." and the nodes' states the map shows.
    void ShowMap();
    void ShowHeroRect(const Ref<LevelRuntime>& level);
    // "hero jump F" the frame he takes off in a jump.
    void ShowJump(const Ref<LevelRuntime>& level);
    // "hud gems F N" when the count the HUD shows changes.
    void ShowGems();
    void ShowEnd();
    // "title prompt TEXT" once the title's prompt has its text.
    void ShowPrompt();

    Ref<GameDirector> director;
    Ref<MapScreenHost> mapScreen;
    Ref<MapSession> map;
    Ref<LevelAddress> address;
    Ref<UIManager> ui;
    Ref<ResultsHost> results;
    // The screen shown last: 0 none, 1 title, 2 map, 3 panel, 4 level, 5 hud (once the screen is
    // uncovered), 6 results, 7 the map again after the end line (nothing more is printed).
    int32_t screen;
    int32_t uiState;
    bool promptShown;
    // "menu F cutscene" once the cut-scene after the title plays.
    bool cutsceneShown;
    uint64_t trace;
    bool heroInAir;
    // The hero's steering lock as last seen, and the frame it last grew in (0: never).
    float heroSteerLock;
    int32_t heroLockFrame;
    int32_t gemsShown;
};
