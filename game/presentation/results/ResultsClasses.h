// The classes of game/presentation/results/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterResultsClasses(ManagedAssemblyBuilder& assembly);
