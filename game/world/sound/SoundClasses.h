// The classes of game/world/sound/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterSoundClasses(ManagedAssemblyBuilder& assembly);
