// The classes of game/characters/core/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterCharacterClasses(ManagedAssemblyBuilder& assembly);
