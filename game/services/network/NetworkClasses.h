// The classes of game/services/network/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterNetworkClasses(ManagedAssemblyBuilder& assembly);
