// The classes of game/framework/operations/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterOperationClasses(ManagedAssemblyBuilder& assembly);
