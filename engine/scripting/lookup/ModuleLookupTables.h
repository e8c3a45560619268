// Module lookup tables: for each engine module whose native code calls into its managed module, one
// block of slots holding the managed classes and methods it uses, looked up by name once (the
// slot lists are ModuleLookupSlots.inc). A table is built on first use, built again from scratch
// when the scripting runtime has loaded its assemblies, and freed when it unloads.
//
//   ManagedMethod* quit = GetCoreModuleLookupTable()[kCore_Application_Internal_ApplicationQuit].method;
#pragma once
#include <cstdint>
#include "engine/core/callbacks/CallbackArray.h"

struct ManagedClass;
struct ManagedMethod;

// One slot: a class or a method (by the slot's kind), null when the lookup failed.
union LookupTableSlot
{
    ManagedClass* klass;
    ManagedMethod* method;
};
static_assert(sizeof(LookupTableSlot) == sizeof(void*), "a table is a block of pointers");

// One enumeration of slot indices per module: kCore_Object, kAudio_WebCamDevice, ...
#define LOOKUP_MODULE_BEGIN(module, assembly) enum module##ModuleSlot : int32_t {
#define LOOKUP_CLASS(module, id, nameSpace, className, quiet) k##module##_##id,
#define LOOKUP_METHOD(module, id, nameSpace, className, methodName, quiet) k##module##_##id,
#define LOOKUP_MODULE_END(module) k##module##ModuleSlotCount };
#include "engine/scripting/lookup/ModuleLookupSlots.inc"
#undef LOOKUP_MODULE_BEGIN
#undef LOOKUP_CLASS
#undef LOOKUP_METHOD
#undef LOOKUP_MODULE_END

// Per module: Get (builds the table on first use and registers its build and free functions with
// the runtime load and unload lists), Build (frees an existing table first) and Free.
#define LOOKUP_MODULE_BEGIN(module, assembly)          \
    LookupTableSlot* Get##module##ModuleLookupTable();   \
    void Build##module##ModuleLookupTable();            \
    void Free##module##ModuleLookupTable();
#define LOOKUP_CLASS(module, id, nameSpace, className, quiet)
#define LOOKUP_METHOD(module, id, nameSpace, className, methodName, quiet)
#define LOOKUP_MODULE_END(module)
#include "engine/scripting/lookup/ModuleLookupSlots.inc"
#undef LOOKUP_MODULE_BEGIN
#undef LOOKUP_CLASS
#undef LOOKUP_METHOD
#undef LOOKUP_MODULE_END

// Run when the scripting runtime has loaded its assemblies (every table built so far is built
// again) and when it unloads (every table freed).
CallbackArray<>& GetLookupTableBuildCallbacks();
CallbackArray<>& GetLookupTableFreeCallbacks();
// Adds each function to its list unless the list holds it already.
void RegisterLookupTableCallbacks(void (*build)(), void (*free)());

// The core table's class of a player-loop step or phase ("EarlyUpdate/GpuTimestamp", "EarlyUpdate")
// in "RederEngine.Experimental.PlayerLoop"; null when the table holds none.
const void* FindPlayerLoopStepType(const char* name);
