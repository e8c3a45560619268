// The classes of game/session/config/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterConfigClasses(ManagedAssemblyBuilder& assembly);
