// The classes of game/framework/pools/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterPoolClasses(ManagedAssemblyBuilder& assembly);
