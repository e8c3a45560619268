// The classes of game/presentation/worldmap/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterWorldMapClasses(ManagedAssemblyBuilder& assembly);
