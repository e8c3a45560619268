// The fresh world of the menu tests: scene, input, UI doubles, the input layers, the controller
// kit, the shared cursor and the time scale start empty.
#pragma once
#include "game/framework/timing/TimeScaleControl.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/presentation/menus/NavigationCursor.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/hud/tests/UiDouble.h"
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
} // namespace GameTests
