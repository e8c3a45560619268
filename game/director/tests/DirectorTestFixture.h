// A small game for the director's tests: one world of two levels, a configuration, a runtime
// prefab per map and a director with its notice prefab, over the scene double.
#pragma once
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/world/content/GearSettings.h"

namespace DirectorTests
{
class DirectorTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Ref<MapRecord> AddMap(const Ref<LevelEntry>& level, const char* prefab, int32_t itemCount);
    // A sub-map of the map with its own runtime prefab.
    Ref<MapRecord> AddSubMap(const Ref<MapRecord>& map, const char* prefab);
    // Start-up, failing the test with the message of anything it raises.
    void StartUp();
    // Starts up with the intro off, so nothing opens a level.
    void StartQuietly();
    // One frame: the director's per-frame callbacks, the director, then its screen transition.
    void RunFrames(int32_t count);
    // Advances the timed actions by the given seconds of game time.
    void RunActions(float seconds);
    // The four loading frames of a level change, then the frames until the screen is uncovered.
    void RunChange();
    // Goes to the address and runs the change.
    Ref<LevelRuntime> Enter(const Ref<LevelAddress>& address, int32_t kind);
    // The stand-ins' calls since the last look, keeping those that start with one of the prefixes.
    std::vector<std::string> Calls(std::initializer_list<const char*> prefixes);

    std::filesystem::path root;
    Ref<GameConfig> config;
    Ref<GearSettings> gearSettings;
    Ref<LevelDatabase> database;
    Ref<World> world;
    Ref<GameDirector> director;
};

Ref<LevelAddress> At(int32_t world, int32_t level, int32_t map, int32_t subMap = -1);
// The run a level was started with, as "address kind K rewards on|off"; empty for no running level.
std::string StartedRun(const Ref<LevelRuntime>& level);
} // namespace DirectorTests
