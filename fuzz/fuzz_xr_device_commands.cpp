// Device commands of XR devices: the haptic commands of the VR input subsystem and the commands an
// XR device answers for the input system. The input is a 4-byte command index into the known
// codes (any other value is used as the code itself), then the payload.
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/input/NativeInput.h"
#include "engine/render/batching/XRInputToISX.h"
#include "fuzz/FuzzSupport.h"

namespace
{
const uint32_t kXRFuzzCodes[] = {InputFourCC("XHC0"), InputFourCC("XHI0"), InputFourCC("XHS0"), InputFourCC("XHST"),
                                 InputFourCC("XHU0"), InputFourCC("XRC0"), InputFourCC("QRIB"), InputFourCC("SYNC")};

void WriteXRFuzzSeed(const char* name, uint32_t index, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> seed(4);
    std::memcpy(seed.data(), &index, 4);
    seed.insert(seed.end(), payload.begin(), payload.end());
    WriteFuzzSeed(name, seed.data(), seed.size());
}

void WriteSeeds()
{
    std::vector<uint8_t> impulse(12, 0);
    const float amplitude = 0.5f, duration = 0.25f;
    std::memcpy(impulse.data() + 4, &amplitude, 4);
    std::memcpy(impulse.data() + 8, &duration, 4);
    WriteXRFuzzSeed("impulse", 1, impulse);
    std::vector<uint8_t> upload(8 + kHapticSampleBytes, 7);
    const uint32_t channel = 1, length = 16;
    std::memcpy(upload.data(), &channel, 4);
    std::memcpy(upload.data() + 4, &length, 4);
    WriteXRFuzzSeed("upload", 4, upload);
    WriteXRFuzzSeed("capabilities", 0, std::vector<uint8_t>(20, 0));
    WriteXRFuzzSeed("query", 6, std::vector<uint8_t>(1, 0));
}

XRInputDevice* s_XRDevice = nullptr;
XRToISXDevice* s_ISXDevice = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    InitializeNativeInput();
    s_XRDevice = new XRInputDevice();
    s_XRDevice->state.assign(8, 0);
    s_ISXDevice = new XRToISXDevice(*s_XRDevice);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    LogCapture quiet;
    uint32_t selector = 0;
    std::memcpy(&selector, data, 4);
    const uint32_t code = selector < std::size(kXRFuzzCodes) ? kXRFuzzCodes[selector] : selector;
    // The payload in a buffer of its own size, so reads past it are caught.
    std::vector<uint8_t> payload(data + 4, data + size);
    VRHapticsProvider provider;
    provider.supportsBuffer = true;
    provider.sampleRate = 1u << 31;
    VRInputSubsystem subsystem(provider);
    VRInputSubsystem::Device& device = subsystem.devices.emplace_back();
    device.localID = 1;
    device.channels.resize(2);
    subsystem.SendDeviceCommand(code, 1, payload.empty() ? nullptr : payload.data(), uint32_t(payload.size()));
    s_ISXDevice->HandleCommand(code, payload.empty() ? nullptr : payload.data(), int32_t(payload.size()));
    FlushInputEvents();
    return 0;
}
