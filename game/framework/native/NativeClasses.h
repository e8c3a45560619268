// The classes of game/framework/native/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterNativeClasses(ManagedAssemblyBuilder& assembly);
