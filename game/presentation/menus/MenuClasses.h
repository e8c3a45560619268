// The classes of game/presentation/menus/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterMenuClasses(ManagedAssemblyBuilder& assembly);
