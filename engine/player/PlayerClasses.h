// Registers the player's native classes (the two settings managers) in the module "Core"; part of
// the engine's class registration at start-up.
#pragma once

void RegisterPlayerClasses();
