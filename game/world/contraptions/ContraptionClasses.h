// The classes of game/world/contraptions/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterContraptionClasses(ManagedAssemblyBuilder& assembly);
