// The classes of game/presentation/settings/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterSettingsClasses(ManagedAssemblyBuilder& assembly);
