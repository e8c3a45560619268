// Registers the market, the goal panels and widgets, the download indicator, tilt input and the
// remote switch store with the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterMarketClasses(ManagedAssemblyBuilder& assembly);
