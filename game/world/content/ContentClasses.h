// The classes of game/world/content/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterContentClasses(ManagedAssemblyBuilder& assembly);
