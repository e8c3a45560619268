// The classes of game/services/platform/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterPlatformClasses(ManagedAssemblyBuilder& assembly);
