// The classes of game/session/progress/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterProgressClasses(ManagedAssemblyBuilder& assembly);
