// The characters reaching up into the world: refused too, now that each area has a line.
#include "game/world/level/LevelRuntime.h"
