// The classes of game/services/plugins/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterPluginClasses(ManagedAssemblyBuilder& assembly);
