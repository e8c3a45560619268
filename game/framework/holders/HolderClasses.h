// The classes of game/framework/holders/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterHolderClasses(ManagedAssemblyBuilder& assembly);
