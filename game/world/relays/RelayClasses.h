// The classes of game/world/relays/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterRelayClasses(ManagedAssemblyBuilder& assembly);
