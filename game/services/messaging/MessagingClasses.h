// The classes of game/services/messaging/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterMessagingClasses(ManagedAssemblyBuilder& assembly);
