// The classes of game/services/audio/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterAudioClasses(ManagedAssemblyBuilder& assembly);
