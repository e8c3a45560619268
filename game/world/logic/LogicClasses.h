// The classes of game/world/logic/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterLogicClasses(ManagedAssemblyBuilder& assembly);
