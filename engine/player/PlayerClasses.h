// Registers the player's native classes (the settings and input managers) in the module "Core";
// part of the engine's class registration at start-up.
#pragma once

void RegisterPlayerClasses();
