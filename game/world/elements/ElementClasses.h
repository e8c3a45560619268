// The classes of game/world/elements/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterElementClasses(ManagedAssemblyBuilder& assembly);
