// What the player may reach over the network: nothing (the default), loopback addresses only, or
// any host; and the trust store for HTTPS. Set from --network and --ca-file.
#pragma once
#include <string>

enum class HostNetworkMode
{
    Off,
    Loopback,
    On,
};

inline constexpr const char* kDefaultCAFile = "/etc/ssl/certs/ca-certificates.crt";

void SetHostNetworkMode(HostNetworkMode mode);
HostNetworkMode GetHostNetworkMode();
// "off", "loopback" or "on"; false for anything else.
bool ParseHostNetworkMode(const std::string& text, HostNetworkMode& mode);
// Hands the file to the TLS interface's default trust store.
void SetHostCAFile(const std::string& path);
