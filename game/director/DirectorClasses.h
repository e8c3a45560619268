// The classes of game/director/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterDirectorClasses(ManagedAssemblyBuilder& assembly);
