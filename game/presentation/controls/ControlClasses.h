// The classes of game/presentation/controls/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterControlClasses(ManagedAssemblyBuilder& assembly);
