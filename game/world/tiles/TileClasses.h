// The classes of game/world/tiles/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterTileClasses(ManagedAssemblyBuilder& assembly);
