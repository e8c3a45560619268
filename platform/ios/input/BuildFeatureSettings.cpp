#include "platform/ios/input/BuildFeatureSettings.h"
#include "platform/ios/input/GameControllers.h"
#include "platform/ios/input/TouchInput.h"

void ApplyBuildFeatureSettings()
{
    SetGyroscopeAndMotionEnabled(false);
    PlayerSetInputStartFlag(1);
}
