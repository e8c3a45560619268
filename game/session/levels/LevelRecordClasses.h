// The classes of game/session/levels/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterLevelRecordClasses(ManagedAssemblyBuilder& assembly);
