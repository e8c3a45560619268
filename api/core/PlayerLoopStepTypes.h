// The managed step types of the player loop (namespace RederEngine.Experimental.PlayerLoop): one
// empty struct per phase and one nested in it per step. They only name the systems of the loop;
// the engine looks each one up by name ("EarlyUpdate/XRUpdate") when it builds the default loop.
#pragma once

class ManagedAssemblyBuilder;

void RegisterPlayerLoopStepTypes(ManagedAssemblyBuilder& assembly);
