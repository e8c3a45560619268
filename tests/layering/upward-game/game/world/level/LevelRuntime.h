#pragma once
// The world including a framework header points down: not refused.
#include "game/framework/stores/DataStore.h"
struct LevelRuntime {};
