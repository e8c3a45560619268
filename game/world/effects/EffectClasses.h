// The classes of game/world/effects/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterEffectClasses(ManagedAssemblyBuilder& assembly);
