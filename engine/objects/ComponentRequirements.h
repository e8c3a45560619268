// Which component classes need, exclude or may repeat which others on one GameObject. Modules
// that register component classes hand their (class, required class) tables to their module
// registration; every entry of the module list (GetModuleRegistrationCallbacks().modules) is
// such a table. The three queries build their tables on first use.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

struct ModuleRegistrationCallbacks;
struct TypeRecord;

// Classes by their registered names: a pair counts only when both classes are registered.
struct RequiredComponentPair
{
    const char* className;
    const char* requiredClassName;
};

struct RequiredComponentList
{
    const RequiredComponentPair* pairs;
    uint32_t count;
};

// The core module's table and registration: its table joins the module list and its three
// callbacks set, keep and clear its initialised flag.
const RequiredComponentList& GetCoreModuleRequiredComponents();
void RegisterCoreModule(ModuleRegistrationCallbacks& registry);
bool IsCoreModuleInitialized();

// Each class once; a class inherits the requirements and exclusions of its bases.
const dynamic_array<const TypeRecord*>& GetRequiredComponents(const TypeRecord* type);
const dynamic_array<const TypeRecord*>& GetConflictingComponents(const TypeRecord* type);
// Exactly the classes of a fixed set (not their descendants).
bool AllowsMultipleComponents(const TypeRecord* type);
// Forgets the tables, for a renumbered class tree.
void ClearComponentRequirementTables();
