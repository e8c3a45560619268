// The host's device answers that depend on the model's generation, and the device identifier.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <xxhash.h>
#include "engine/core/system/HostFacts.h"
#include "platform/ios/device/ApplicationInfo.h"
#include "platform/ios/device/DeviceGeneration.h"
#include "platform/ios/device/HostDevice.h"

namespace
{
std::string ReadMachineId()
{
    std::string text;
    if (FILE* file = std::fopen("/etc/machine-id", "r"))
    {
        char buffer[64] = {};
        if (std::fgets(buffer, sizeof(buffer), file))
            text = buffer;
        std::fclose(file);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}
} // namespace

int32_t HostDeviceGeneration()
{
    static const int32_t generation = DeviceGenerationOfModel(HostDeviceModel());
    return generation;
}

float HostScreenDpi()
{
    static const float dpi = ScreenDpiOfGeneration(HostDeviceGeneration());
    return dpi;
}

int HostSupportsUpsideDown()
{
    return GenerationSupportsUpsideDown(HostDeviceGeneration()) ? 1 : 0;
}

int HostOrientationMask()
{
    return OrientationMaskOfGeneration(HostDeviceGeneration());
}

int HostSupportsStylus()
{
    return GenerationSupportsStylus(HostDeviceGeneration()) ? 1 : 0;
}

std::string DeviceIdentifierOf(const std::string& machineId, const std::string& applicationIdentifier)
{
    // The machine id is meant to stay private: only a hash of it, scoped to the application the
    // way a vendor identifier is, leaves the host.
    const std::string seed = "reder-device-identifier\n" + machineId + "\n" + applicationIdentifier;
    const XXH128_hash_t hash = XXH3_128bits(seed.data(), seed.size());
    uint8_t bytes[16];
    for (int i = 0; i < 8; ++i)
    {
        bytes[i] = uint8_t(hash.high64 >> (56 - 8 * i));
        bytes[8 + i] = uint8_t(hash.low64 >> (56 - 8 * i));
    }
    bytes[6] = uint8_t((bytes[6] & 0x0f) | 0x50); // name-based
    bytes[8] = uint8_t((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2],
                  bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14],
                  bytes[15]);
    return text;
}

const char* HostDeviceIdentifier()
{
    static std::string s_Identifier;
    static std::once_flag s_Once;
    std::call_once(s_Once, [] { s_Identifier = DeviceIdentifierOf(ReadMachineId(), GetApplicationIdentifier()); });
    return s_Identifier.c_str();
}

const char* HostIdentifierStub()
{
    return nullptr;
}

int HostIdentifierFlagStub()
{
    return 0;
}
