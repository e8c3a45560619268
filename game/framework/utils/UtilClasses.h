// The classes of game/framework/utils/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterUtilClasses(ManagedAssemblyBuilder& assembly);
