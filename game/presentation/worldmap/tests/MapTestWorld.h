// A small world map for tests: a level database of one world, one page per level (pages 10
// units apart in y at depth -10), one slot per map, markers with two icons and a three-entry
// statistics definition, a progress store and a value store the test fills, and a frame step
// that advances the actions, the map and its markers on the unscaled clock.
#pragma once
#include <vector>
#include "game/session/interfaces/MapSession.h"

namespace MapTests
{
class MapTestWorld
{
public:
    // Levels with the given numbers of maps; pages and slots default to as many.
    explicit MapTestWorld(std::vector<int32_t> mapsPerLevel, int32_t pageCount = -1, int32_t slotsPerPage = -1);
    void Complete(int32_t level, int32_t map, int32_t collected = 0);
    void SetStatistic(int32_t level, int32_t map, int32_t index, float value);
    Ref<LevelAddress> At(int32_t level, int32_t map);
    Ref<MapMarkerSlot> Slot(int32_t level, int32_t map);
    // Begin and count how often its completion ran.
    void Begin(int32_t level, int32_t map, bool selectMode);
    void Frame(float seconds = 1.0f / 60.0f);
    void Run(float seconds);
    float CameraMaxY();

    Ref<LevelDatabase> database;
    Ref<ProgressStore> progress;
    Ref<ValueStore> values;
    Ref<MapSession> map;
    int32_t done = 0;
};
} // namespace MapTests
