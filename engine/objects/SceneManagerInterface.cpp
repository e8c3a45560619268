#include "engine/objects/SceneManagerInterface.h"

namespace
{
ISceneManager* s_SceneManager = nullptr;
}

void SetSceneManagerInterface(ISceneManager* manager)
{
    s_SceneManager = manager;
}

ISceneManager* GetSceneManagerInterface()
{
    return s_SceneManager;
}
