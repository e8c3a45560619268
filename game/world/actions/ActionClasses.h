// The classes of game/world/actions/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterActionClasses(ManagedAssemblyBuilder& assembly);
