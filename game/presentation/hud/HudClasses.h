// The classes of game/presentation/hud/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterHudClasses(ManagedAssemblyBuilder& assembly);
