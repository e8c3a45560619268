// The component requirement lists of the engine modules that have them. Each module's list joins
// the module registration list when the module registers; the object model turns the lists into
// its component rules on the first add or remove (ComponentRequirements.h). Classes are named, so a
// list may name classes of modules that this program does not link: those pairs count for nothing.
#pragma once
#include "engine/objects/ComponentRequirements.h"

struct ModuleRegistrationCallbacks;

// Constant lists; calling again is harmless.
const RequiredComponentList* GetPhysics2DRequiredComponents();
const RequiredComponentList* GetTextRenderingRequiredComponents();
const RequiredComponentList* GetVideoRequiredComponents();
const RequiredComponentList* GetUIRequiredComponents();
// The list of a module whose components require nothing.
const RequiredComponentList* GetEmptyRequiredComponents();

// Appends the four lists above, in that order, to the registry's module list.
void RegisterModuleRequiredComponents(ModuleRegistrationCallbacks& registry);
// The same for the process's registry; fits the static module list of the program.
void RegisterModuleRequiredComponentsStatic();
