// The classes of game/framework/data/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterDataClasses(ManagedAssemblyBuilder& assembly);
