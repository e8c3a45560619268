// What the reder-player program links, handed to the engine at start-up: its native classes
// beyond the object model's and the player's own, its internal-call classes, its statically
// linked modules and its managed assemblies. The sample-bundle tool registers the same classes,
// so the bundles it writes hold every manager the player loads.
#pragma once

struct PlayerProgramLists;

const PlayerProgramLists& GetPlayerProgramLists();
// For programs that use the engine's classes without starting the player (the bundle tool).
void RegisterPlayerProgramClasses();
