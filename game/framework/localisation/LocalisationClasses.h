// The classes of game/framework/localisation/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterLocalisationClasses(ManagedAssemblyBuilder& assembly);
