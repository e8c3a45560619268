// The framework reaching up into the world: the include the check must refuse.
#include "game/world/level/LevelRuntime.h"
