// The classes of game/characters/body/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterCharacterBodyClasses(ManagedAssemblyBuilder& assembly);
