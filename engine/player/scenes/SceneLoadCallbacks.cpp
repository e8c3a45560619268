#include "engine/player/scenes/SceneLoadCallbacks.h"

SceneLoadCallbacks& GetSceneLoadCallbacks()
{
    static SceneLoadCallbacks callbacks;
    return callbacks;
}
