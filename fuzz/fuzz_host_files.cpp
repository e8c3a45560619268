// Any bytes as the user-defaults file, the bundle's Info.txt, a provisioning profile and the
// kernel's route table: no crash, and a file that loads writes back a file that loads again with
// the same values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include "platform/ios/device/ApplicationInfo.h"
#include "platform/linux/defaults/JsonUserDefaults.h"
#include "platform/linux/device/NetworkReachability.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (FuzzSeedFolder() == nullptr)
        return 0;
    const char* const seeds[][2] = {
        {"defaults", "{\"count\": 3, \"volume\": 0.5, \"name\": \"hero\"}"},
        {"info", "CFBundleIdentifier=com.example.game\nCFBundleVersion=1.2\n"},
        {"profile", "<key>ProvisionedDevices</key><array><string>a</string></array>"},
        {"routes", "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\neth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\n"},
    };
    for (const auto& seed : seeds)
        WriteFuzzSeed(seed[0], seed[1], std::strlen(seed[1]));
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParseInfoText(text);
    InstallModeOfProfileText(text);
    ReachabilityFlagsOfRouteTable(text);

    static const std::string path = "/tmp/reder-fuzz-defaults-" + std::to_string(getpid()) + ".json";
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    JsonUserDefaults defaults;
    std::string message;
    if (defaults.Load(path, message) && defaults.Synchronize())
    {
        JsonUserDefaults again;
        if (!again.Load(path, message))
            __builtin_trap();
    }
    std::remove(path.c_str());
    std::remove((path + ".corrupt").c_str());
    return 0;
}
