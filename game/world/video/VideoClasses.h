// The classes of game/world/video/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterVideoClasses(ManagedAssemblyBuilder& assembly);
