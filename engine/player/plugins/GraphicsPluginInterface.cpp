#include "engine/player/plugins/GraphicsPluginInterface.h"
#include <atomic>

namespace
{
constexpr int32_t kFirstPluginEventId = 11;

std::atomic<int32_t> s_RendererCode{kInitialRendererCode};
std::atomic<int32_t> s_PluginEventIdCounter{kFirstPluginEventId};
DeviceEventCallbackList s_DeviceEventCallbacks;

int32_t QueryRendererCode()
{
    return s_RendererCode.load();
}

void AddDeviceEventHandler(DeviceEventFunction callback)
{
    s_DeviceEventCallbacks.RegisterDeviceEventEntry(callback, nullptr, nullptr);
}

void RemoveDeviceEventHandler(DeviceEventFunction callback)
{
    s_DeviceEventCallbacks.UnregisterDeviceEventEntry(callback, nullptr);
}

int32_t ClaimPluginEventIds(int32_t count)
{
    // Unsigned: a plug-in's huge count wraps instead of overflowing.
    uint32_t previous = uint32_t(s_PluginEventIdCounter.fetch_add(count, std::memory_order_seq_cst));
    return int32_t(previous + uint32_t(count));
}

GraphicsPluginInterface s_Interface = {QueryRendererCode, AddDeviceEventHandler, RemoveDeviceEventHandler, ClaimPluginEventIds};
} // namespace

GraphicsPluginInterface& GetGraphicsPluginInterface()
{
    return s_Interface;
}

DeviceEventCallbackList& GetDeviceEventCallbackList()
{
    return s_DeviceEventCallbacks;
}

void SetPluginRendererCode(int32_t code)
{
    s_RendererCode.store(code);
}

void InitializeGraphicsPluginInterface()
{
    s_RendererCode.store(kInitialRendererCode);
    s_PluginEventIdCounter.store(kFirstPluginEventId);
    s_DeviceEventCallbacks.Clear();
    GetPluginInterfaces().AddInterface(&kGraphicsPluginInterfaceGUID, &s_Interface);
}

void CleanupGraphicsPluginInterface()
{
    s_DeviceEventCallbacks.Clear();
}
