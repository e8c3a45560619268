// The classes of game/session/context/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterContextClasses(ManagedAssemblyBuilder& assembly);
