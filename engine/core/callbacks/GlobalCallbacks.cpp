#include "engine/core/callbacks/GlobalCallbacks.h"

// Constant-initialised: every list is empty before any static initialiser can register.
constinit static GlobalCallbacks s_GlobalCallbacks;

GlobalCallbacks& GetGlobalCallbacks()
{
    return s_GlobalCallbacks;
}
