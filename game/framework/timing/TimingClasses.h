// The classes of game/framework/timing/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterTimingClasses(ManagedAssemblyBuilder& assembly);
