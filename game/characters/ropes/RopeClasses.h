// The classes of game/characters/ropes/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterRopeClasses(ManagedAssemblyBuilder& assembly);
