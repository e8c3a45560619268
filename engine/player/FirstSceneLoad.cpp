#include "engine/player/FirstSceneLoad.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/player/scenes/SceneManager.h"

void CreateFirstScene()
{
    GetSceneManager().CreateEmptyActiveScene();
}

void DetachPersistentSceneRoots()
{
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.DetachAllRoots(scenes.GetDontDestroyOnLoadScene());
}

LoadSceneOperation* LoadBuildIndexZero(const core::string& path, bool async)
{
    const core::string levelFile("level0");
    const core::string sharedAssetsFile("sharedassets0.assets");
    RuntimeSceneManager& scenes = GetSceneManager();
    if (async)
        return scenes.CreateSceneAndLoad(path, levelFile, sharedAssetsFile, 0, kLoadSceneFirst, 0, false);
    scenes.LoadSceneNow(path, levelFile, sharedAssetsFile, 0, kLoadSceneFirst, 0);
    return nullptr;
}

void UpdateScenePreloading()
{
    GetPreloadManager().UpdatePreloading();
}

void StopSceneLoading()
{
    GetPreloadManager().StopLoadingThread();
    if (RuntimeSceneManager* scenes = FindSceneManager())
        scenes->UnloadLoadingScenesAtShutdown();
}

void DestroyScenePreloading()
{
    DestroyPreloadManager();
}
