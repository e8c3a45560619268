// Registers the game services placed beside the contraptions with the game's assembly: floating
// texts, camera-held objects, animation steps, the load plan and asset locations, the option
// records and their store, the settings menu, the video variant chooser and the clip table.
#pragma once

class ManagedAssemblyBuilder;

void RegisterServiceClasses(ManagedAssemblyBuilder& assembly);
