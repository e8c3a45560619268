// The particle system's engine module: announced on the module list at start-up, it publishes one
// IParticleSystem while the engine runs and holds the global force-field list.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/objects/ModuleInterfaces.h"

class IParticleForceField;
class ParticleSystemPropertyBinding;

// Every force field that exists, in the order they were added; the external-forces module reads it.
typedef dynamic_array<IParticleForceField*> ParticleForceFieldList;

// Appends the module's record and its three callbacks (initialise, second stage, clean-up).
void RegisterParticleSystemModule(ModuleRegistrationCallbacks& registry);
// What the callbacks do: create and publish the module object and the force-field list and put
// the two frame steps into the player loop (nothing when they exist), and undo that (nothing when
// they do not).
void InitializeParticleSystemModule();
void CleanupParticleSystemModule();
// The force-field list; null outside the module's lifetime.
ParticleForceFieldList* GetParticleForceFields();
// The animatable particle properties; null outside the module's lifetime.
ParticleSystemPropertyBinding* GetParticleSystemPropertyBinding();
