// The classes of game/presentation/market/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterMarketClasses(ManagedAssemblyBuilder& assembly);
