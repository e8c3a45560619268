#include "engine/player/scenes/SceneClasses.h"
#include "engine/player/scenes/PreloadData.h"
#include "engine/player/scenes/RuntimeInitializeOnLoadManager.h"

void RegisterSceneClasses()
{
    PreloadData::RegisterClass("Core");
    RuntimeInitializeOnLoadManager::RegisterClass("Core");
}
