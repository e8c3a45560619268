// The classes of game/characters/hero/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterHeroClasses(ManagedAssemblyBuilder& assembly);
