#include "engine/player/PlayerClasses.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/input/InputManager.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/services/ResourceManager.h"

void RegisterPlayerClasses()
{
    PlayerSettings::RegisterClass("Core");
    BuildSettings::RegisterClass("Core");
    InputManager::RegisterClass("Core");
    GraphicsSettings::RegisterClass("Core");
    QualitySettings::RegisterClass("Core");
    ResourceManager::RegisterClass("Core");
}
