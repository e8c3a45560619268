// Registers the ropes and their parts with the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterContraptionClasses(ManagedAssemblyBuilder& assembly);
