// The classes of game/framework/kinds/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterKindClasses(ManagedAssemblyBuilder& assembly);
