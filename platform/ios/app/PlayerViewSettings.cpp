#include "platform/ios/app/PlayerViewSettings.h"
#include "engine/input/HostScreenRequests.h"
#include "engine/input/KeyboardShowRequest.h"
#include "engine/player/PlayerSettings.h"

namespace
{
struct RuntimeViewSettings
{
    bool hasHideHomeIndicator = false;
    bool hideHomeIndicator = false;
    bool hasDeferEdges = false;
    int32_t deferEdges = 0;
    bool homeIndicatorRequest = false;
    bool deferGesturesRequest = false;
};
RuntimeViewSettings s_Runtime;

int32_t DeferredEdges()
{
    if (s_Runtime.hasDeferEdges)
        return s_Runtime.deferEdges;
    const PlayerSettings* settings = FindPlayerSettings();
    return settings != nullptr ? settings->deferSystemGesturesMode : 0;
}
} // namespace

int PlayerHideHomeIndicator()
{
    if (s_Runtime.hasHideHomeIndicator)
        return s_Runtime.hideHomeIndicator ? 1 : 0;
    const PlayerSettings* settings = FindPlayerSettings();
    return settings != nullptr && settings->hideHomeButton ? 1 : 0;
}

int PlayerDeferSystemGesturesTop()
{
    return (DeferredEdges() & 1) != 0 ? 1 : 0;
}

int PlayerDeferSystemGesturesLeft()
{
    return (DeferredEdges() & 2) != 0 ? 1 : 0;
}

int PlayerDeferSystemGesturesBottom()
{
    return (DeferredEdges() & 4) != 0 ? 1 : 0;
}

int PlayerDeferSystemGesturesRight()
{
    return (DeferredEdges() & 8) != 0 ? 1 : 0;
}

int PlayerUseAnimatedAutorotation()
{
    const PlayerSettings* settings = FindPlayerSettings();
    return settings == nullptr || settings->useOSAutorotation ? 1 : 0;
}

void PlayerSetHideHomeIndicator(bool hide)
{
    s_Runtime.hasHideHomeIndicator = true;
    s_Runtime.hideHomeIndicator = hide;
    s_Runtime.homeIndicatorRequest = true;
}

void PlayerSetDeferSystemGesturesMode(int32_t edges)
{
    s_Runtime.hasDeferEdges = true;
    s_Runtime.deferEdges = edges & 15;
    s_Runtime.deferGesturesRequest = true;
}

void ResetPlayerViewSettings()
{
    s_Runtime = RuntimeViewSettings();
}

void PlayerAfterFrame()
{
    if (TakeKeyboardShowRequest())
        HostKeyboardShow();
    if (s_Runtime.homeIndicatorRequest)
    {
        s_Runtime.homeIndicatorRequest = false;
        HostNotifyHideHomeButtonChange();
    }
    if (s_Runtime.deferGesturesRequest)
    {
        s_Runtime.deferGesturesRequest = false;
        HostNotifyDeferSystemGesturesChange();
    }
}
