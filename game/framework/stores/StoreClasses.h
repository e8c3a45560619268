// The classes of game/framework/stores/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterStoreClasses(ManagedAssemblyBuilder& assembly);
