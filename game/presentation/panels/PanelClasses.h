// The classes of game/presentation/panels/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterPanelClasses(ManagedAssemblyBuilder& assembly);
