// What the graphics back ends report when a device is initialised or shut down, passed on to
// native plug-ins: the renderer code they query and the device-event callbacks they registered.
#pragma once
#include <cstdint>

enum GraphicsDeviceEventType : int32_t
{
    kGraphicsDeviceEventInitialize = 0,
    kGraphicsDeviceEventShutdown = 1,
};

// Main thread. An initialise event stores the renderer code for the plug-ins; every event reaches
// the device-event callbacks in registration order.
void NotifyGraphicsDeviceEvent(void* device, int32_t rendererCode, int32_t eventType);

// Statically linked plug-ins would have their own table of device-event, render-event and audio
// entry points. The player links none: the count is 0, the audio query of any index answers 0 and
// a render event reaches no one.
int32_t GetStaticPluginCount();
int32_t QueryStaticPluginAudio(int32_t index, void** definitions);
void NotifyStaticPluginsOfRenderEvent(int32_t eventId);
