// The screens of the director's flow as something that drives the game sees them: the session
// screen play starts from, the map screen and the level's results, all on the director's screen
// root. Without a director or a screen root no screen shows and every request does nothing.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

class MapMenu;

namespace FlowScreens
{
bool IsShowingStart();
// The start screen's start: on to what comes next (the next level or the map).
void PressStart();
// The mode component's continue: it becomes active again.
void ContinueMode();
bool IsShowingMap();
// Enters the level at the address the way the map does; anything other than an address is
// logged and starts nothing.
void StartLevel(const Ref<System::Object>& level);
bool IsShowingResult();
// Leaves the results with the choice made there: 0 the first button (back to the map), any other
// the second.
void LeaveResult();
// The director's screen root, or none.
Ref<MapMenu> Root();
} // namespace FlowScreens
