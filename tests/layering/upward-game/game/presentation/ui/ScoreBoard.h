#pragma once
// Areas on one line of the layer list may include each other: not refused.
#include "game/world/level/LevelRuntime.h"
