// The classes of game/dev/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterDevClasses(ManagedAssemblyBuilder& assembly);
