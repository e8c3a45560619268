// The classes of game/characters/creatures/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterCreatureClasses(ManagedAssemblyBuilder& assembly);
