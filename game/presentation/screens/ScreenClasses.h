// The classes of game/presentation/screens/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterScreenClasses(ManagedAssemblyBuilder& assembly);
