// The classes of game/world/pieces/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterPieceClasses(ManagedAssemblyBuilder& assembly);
