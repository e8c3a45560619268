#include "game/world/level/LevelInterface.h"

void LevelInterface::StartInLevel(Ref<RederEngine::MonoBehaviour> level)
{
    runtime = level;
    get_gameObject()->SetActive(true);
}

REDER_CLASS_BEGIN(LevelInterface, "", "LevelInterface")
    REDER_FIELD(callback);
    REDER_FIELD(extraObject);
    REDER_FIELD(runtime);
    REDER_METHOD(StartInLevel);
REDER_CLASS_END()
