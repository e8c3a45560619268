// The classes of game/services/input/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterInputClasses(ManagedAssemblyBuilder& assembly);
