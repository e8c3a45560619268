// Registers the body movers, watchers, area forces, curve movers and liquids with the game's
// assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterBodyClasses(ManagedAssemblyBuilder& assembly);
