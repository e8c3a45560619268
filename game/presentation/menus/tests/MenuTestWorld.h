// The fresh world of the menu tests: scene, input, UI doubles, the input layers, the controller
// kit, the shared cursor and the time scale start empty.
#pragma once
#include "game/framework/timing/TimeScaleControl.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/presentation/menus/NavigationCursor.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/session/levels/MapRecord.h"
#include "platform/linux/incontrol/InControl.h"

namespace GameTests
{
inline void ResetMenuWorld()
{
    InstallUiDouble();
    ResetScene();
    ResetInput();
    ResetUiDouble();
    StaticsOf<GameInput>() = {};
    StaticsOf<InControl::InputManager>() = {};
    StaticsOf<InControl::InputManager>().lastFrame = -1;
    StaticsOf<NavigationCursor>() = {};
    StaticsOf<TimeScaleControl>() = {};
}

// The level database: one world of one level with one map.
inline void InstallOneMapWorld()
{
    Ref<LevelEntry> level = New<LevelEntry>();
    level->maps = New<System::Collections::Generic::List<MapRecord>>();
    level->maps->Add(New<MapRecord>());
    Ref<World> world = New<World>();
    world->levels = New<System::Collections::Generic::List<LevelEntry>>();
    world->levels->Add(level);
    Ref<LevelDatabase> database =
        Cast<LevelDatabase>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<LevelDatabase>()));
    database->worlds = New<System::Collections::Generic::List<World>>();
    database->worlds->Add(world);
    StaticsOf<LevelDatabase>().instance = database;
}
} // namespace GameTests
