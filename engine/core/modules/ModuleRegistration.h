// The registry every engine module announces itself to from its static initialiser: its module
// interface object and one callback in each of the first three arrays. Engine initialisation runs
// the registry once and then calls the initialisation callbacks; engine clean-up runs it too
// (nothing the second time) and then calls the clean-up callbacks.
#pragma once
#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/containers/DynamicArray.h"

// Callbacks receive the argument the caller passes: the registry for the run-once array.
typedef CallbackArray<void*> ModuleCallbackArray;

struct ModuleRegistrationCallbacks
{
    ModuleRegistrationCallbacks();

    ModuleCallbackArray initialize;     // engine initialisation
    ModuleCallbackArray secondStage;    // the second per-module start-up point
    ModuleCallbackArray cleanup;        // engine clean-up
    ModuleCallbackArray runOnce;        // called once, by RunModuleRegistrationOnce
    dynamic_array<const void*> modules; // module interface objects, one per module
    bool initialized;
};

// Created on first use, so static initialisers of any unit may register; lives until process
// exit, past the run-time clean-up walk, because engine clean-up still calls it.
ModuleRegistrationCallbacks& GetModuleRegistrationCallbacks();

// First call: runs the pending run-time initialisers, then the run-once array with the registry
// as argument. Later calls do nothing.
void RunModuleRegistrationOnce(ModuleRegistrationCallbacks& registry);
// Calls every entry (entries added meanwhile in the same pass; removals are deferred).
void InvokeCallbackArray(ModuleCallbackArray& array, void* argument);
