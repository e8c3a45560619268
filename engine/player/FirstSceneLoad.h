// Where the player's start-up, frame and quit meet the scene manager and the preload manager: the
// first scene's load and the preload work that runs while scenes load.
#pragma once
#include "engine/core/string/CoreString.h"

class LoadSceneOperation;

// An empty scene becomes the active scene before the first load.
void CreateFirstScene();
// Objects kept across loads leave the scene that holds them.
void DetachPersistentSceneRoots();
// Loads "level0" with "sharedassets0.assets" as the scene at build index 0 (path: its asset path).
// Synchronous: done on return, null. Asynchronous: the operation, null when none started.
LoadSceneOperation* LoadBuildIndexZero(const core::string& path, bool async);
// The per-frame preload step.
void UpdateScenePreloading();
// At quit: the loading thread stops and scenes still loading are unloaded.
void StopSceneLoading();
void DestroyScenePreloading();
