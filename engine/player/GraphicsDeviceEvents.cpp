#include "engine/player/GraphicsDeviceEvents.h"
#include "engine/player/plugins/GraphicsPluginInterface.h"

void NotifyGraphicsDeviceEvent(void*, int32_t rendererCode, int32_t eventType)
{
    if (eventType == kGraphicsDeviceEventInitialize)
        SetPluginRendererCode(rendererCode);
    GetDeviceEventCallbackList().Notify(eventType);
}

int32_t GetStaticPluginCount()
{
    return 0;
}

int32_t QueryStaticPluginAudio(int32_t, void**)
{
    return 0;
}

void NotifyStaticPluginsOfRenderEvent(int32_t)
{
}
