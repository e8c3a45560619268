// The classes of game/services/assets/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterAssetServiceClasses(ManagedAssemblyBuilder& assembly);
