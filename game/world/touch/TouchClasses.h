// The classes of game/world/touch/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterTouchClasses(ManagedAssemblyBuilder& assembly);
