// The classes of game/session/interfaces/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterInterfaceClasses(ManagedAssemblyBuilder& assembly);
