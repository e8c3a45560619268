// The classes of game/world/camera/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterCameraClasses(ManagedAssemblyBuilder& assembly);
