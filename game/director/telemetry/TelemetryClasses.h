// The classes of game/director/telemetry/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterTelemetryClasses(ManagedAssemblyBuilder& assembly);
