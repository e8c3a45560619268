// Tests may include any area; this one must not be counted.
#include "game/player/PlayerGame.h"
