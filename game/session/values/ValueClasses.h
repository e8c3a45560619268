// The classes of game/session/values/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterValueClasses(ManagedAssemblyBuilder& assembly);
