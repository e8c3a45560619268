// The classes of game/characters/pose/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterPoseClasses(ManagedAssemblyBuilder& assembly);
