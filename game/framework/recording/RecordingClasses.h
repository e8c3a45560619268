// The classes of game/framework/recording/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterRecordingClasses(ManagedAssemblyBuilder& assembly);
