// Registers the native classes of scene loading (PreloadData, RuntimeInitializeOnLoadManager) in
// the module "Core"; part of the engine's class registration at start-up.
#pragma once

void RegisterSceneClasses();
