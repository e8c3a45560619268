#include "platform/linux/net/NetSettings.h"
#include <atomic>
#include "engine/web/tls/TlsInterface.h"

namespace
{
std::atomic<HostNetworkMode> s_NetworkMode{HostNetworkMode::Off};
}

void SetHostNetworkMode(HostNetworkMode mode)
{
    s_NetworkMode.store(mode, std::memory_order_release);
}

HostNetworkMode GetHostNetworkMode()
{
    return s_NetworkMode.load(std::memory_order_acquire);
}

bool ParseHostNetworkMode(const std::string& text, HostNetworkMode& mode)
{
    if (text == "off")
        mode = HostNetworkMode::Off;
    else if (text == "loopback")
        mode = HostNetworkMode::Loopback;
    else if (text == "on")
        mode = HostNetworkMode::On;
    else
        return false;
    return true;
}

void SetHostCAFile(const std::string& path)
{
    tls::SetDefaultCAFile(path.c_str());
}
