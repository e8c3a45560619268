// The classes of game/world/bodies/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterBodyClasses(ManagedAssemblyBuilder& assembly);
