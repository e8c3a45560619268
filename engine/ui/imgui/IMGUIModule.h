// The immediate-mode GUI's engine module: on load it makes the eight GUI states and the manager,
// publishes the IIMGUI interface the script behaviours call, and installs the queued-event loop
// step and the per-display repaint; on unload it undoes that.
#pragma once
#include "engine/core/modules/ModuleRegistration.h"

// Appends the module's record and its load and unload callbacks.
void RegisterIMGUIModule(ModuleRegistrationCallbacks& registry);
// Nothing when loaded already (or, for unload, not loaded).
void InitializeIMGUIModule();
void CleanupIMGUIModule();
