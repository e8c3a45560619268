// The classes of game/world/level/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterLevelClasses(ManagedAssemblyBuilder& assembly);
