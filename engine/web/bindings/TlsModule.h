// The TLS module: at engine initialisation it hands the engine's TLS table to the scripting
// runtime, whose secure streams (and the game's network connections) take it from there.
#pragma once

struct ModuleRegistrationCallbacks;

// The module's entry (it requires no components) and its callbacks: initialisation installs the
// table once, clean-up allows the next initialisation to install it again.
void RegisterTlsModule(ModuleRegistrationCallbacks& registry);
