// The classes of game/world/shapes/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterShapeClasses(ManagedAssemblyBuilder& assembly);
