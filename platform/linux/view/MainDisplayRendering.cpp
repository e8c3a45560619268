#include "platform/linux/view/MainDisplayRendering.h"

namespace
{
HostMainDisplayHooks s_MainDisplayHooks;
} // namespace

void SetHostMainDisplayHooks(const HostMainDisplayHooks& hooks)
{
    s_MainDisplayHooks = hooks;
}

void HostInitMainDisplayRendering()
{
    if (s_MainDisplayHooks.initRendering != nullptr)
        s_MainDisplayHooks.initRendering();
}

void HostResetCameraAspects()
{
    if (s_MainDisplayHooks.resetCameraAspects != nullptr)
        s_MainDisplayHooks.resetCameraAspects();
}
