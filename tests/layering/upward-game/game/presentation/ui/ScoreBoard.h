#pragma once
// The presentation including a world header points down: not refused.
#include "game/world/level/LevelRuntime.h"
