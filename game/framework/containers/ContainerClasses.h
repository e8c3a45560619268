// The classes of game/framework/containers/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterContainerClasses(ManagedAssemblyBuilder& assembly);
