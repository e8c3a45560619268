// The classes of game/director/flow/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterFlowClasses(ManagedAssemblyBuilder& assembly);
