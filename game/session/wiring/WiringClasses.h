// The classes of game/session/wiring/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterWiringClasses(ManagedAssemblyBuilder& assembly);
