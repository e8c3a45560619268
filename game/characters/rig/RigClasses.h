// The classes of game/characters/rig/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterRigClasses(ManagedAssemblyBuilder& assembly);
