// The particle module's internal calls: one registration function per managed class, and the
// list of them that the program hands to SetInternalCallClassList beside the core's.
#pragma once
#include <cstddef>

struct InternalCallClassEntry;

void RegisterParticleSystemInternalCalls();
void RegisterParticleSystemMainModuleInternalCalls();
void RegisterParticleSystemEmissionModuleInternalCalls();
void RegisterParticleSystemShapeModuleInternalCalls();
void RegisterParticleSystemRendererInternalCalls();

// Every class above, by full managed name, in registration order.
extern const InternalCallClassEntry kParticleSystemBindingClasses[];
extern const size_t kParticleSystemBindingClassCount;
