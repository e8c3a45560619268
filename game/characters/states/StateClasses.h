// The classes of game/characters/states/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterStateClasses(ManagedAssemblyBuilder& assembly);
