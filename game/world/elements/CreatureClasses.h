// Registers the level's creatures, traps, catchers, shooters, escorts, herds, props and buttons
// with the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterCreatureClasses(ManagedAssemblyBuilder& assembly);
