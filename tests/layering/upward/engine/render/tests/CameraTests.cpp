// Tests may include any layer; this one must not be counted.
#include "game/Level.h"
