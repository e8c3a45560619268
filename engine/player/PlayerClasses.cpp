#include "engine/player/PlayerClasses.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerSettings.h"

void RegisterPlayerClasses()
{
    PlayerSettings::RegisterClass("Core");
    BuildSettings::RegisterClass("Core");
}
