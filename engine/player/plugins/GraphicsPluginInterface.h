// The graphics interface of native plug-ins: the renderer code of the running device, device-event
// callbacks and plug-in event IDs. Registered in the plug-in registry at start-up.
#pragma once
#include <cstdint>
#include "engine/player/plugins/DeviceEventCallbackList.h"
#include "engine/player/plugins/PluginInterfaceRegistry.h"

inline constexpr PluginInterfaceGUID kGraphicsPluginInterfaceGUID = {0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};

struct GraphicsPluginInterface
{
    int32_t (*QueryRendererCode)();
    void (*AddDeviceEventHandler)(DeviceEventFunction callback);
    void (*RemoveDeviceEventHandler)(DeviceEventFunction callback);
    // Adds count to the event-ID counter atomically and answers the new value.
    int32_t (*ClaimPluginEventIds)(int32_t count);
};

// The renderer code before any device has been initialised (the null device's).
inline constexpr int32_t kInitialRendererCode = 4;

GraphicsPluginInterface& GetGraphicsPluginInterface();
// The device-event callbacks that plug-ins registered.
DeviceEventCallbackList& GetDeviceEventCallbackList();
// Stored by the device-initialised event.
void SetPluginRendererCode(int32_t code);

// Run-time initialisation: a fresh state (renderer code 4, event-ID counter 11, no callbacks) and
// the table in the registry. The clean-up drops the callbacks.
void InitializeGraphicsPluginInterface();
void CleanupGraphicsPluginInterface();
