// XR devices shown as devices of the event-based input system's native back end (each with a JSON
// description, its raw state sent as state events when it changes, and device commands), and the
// engine's input subsystem for built-in VR devices, whose commands carry haptic feedback.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/core/string/CoreString.h"
#include "engine/input/NativeInput.h"
#include "engine/render/batching/XRInput.h"

// The description the input system gets for an XR device.
core::string BuildXRDeviceDescription(const XRInputDevice& device);

class XRToISXDevice : public InputDeviceCallbacks
{
public:
    explicit XRToISXDevice(const XRInputDevice& device);
    ~XRToISXDevice() override;
    XRToISXDevice(const XRToISXDevice&) = delete;
    XRToISXDevice& operator=(const XRToISXDevice&) = delete;

    // 1 on success, -1 on failure.
    int64_t HandleCommand(uint32_t command, void* buffer, int32_t size) override;
    void SendStateIfChanged();

    uint16_t GetInputDeviceID() const { return m_InputDeviceID; }
    uint64_t GetXRDeviceID() const { return m_XRDeviceID; }
    const core::string& GetSerial() const { return m_Serial; }

private:
    void QueueBufferedState();

    uint16_t m_InputDeviceID = 0;
    uint64_t m_XRDeviceID;
    const XRInputDevice& m_Device;
    InputEventBytes m_Event;
    core::string m_Serial;
};

class XRInputToISX : public IXRInputSubsystemListener
{
public:
    XRInputToISX();
    ~XRInputToISX() override;

    void DeviceConnected(const XRInputDevice& device) override;
    void DeviceDisconnected(const XRInputDevice& device) override;
    void Update(int phase) override;
    size_t GetDeviceCount() const { return m_Devices.size(); }

private:
    std::vector<std::unique_ptr<XRToISXDevice>> m_Devices;
};

// What a VR provider offers for haptics; null callbacks are not offered.
struct VRHapticsProvider
{
    bool (*impulse)(uint64_t device, uint32_t channel, float amplitude, float duration) = nullptr;
    bool supportsBuffer = false;
    uint32_t sampleRate = 0;
    void (*stop)(uint64_t device) = nullptr;
    int (*command)(uint64_t device, int32_t number, void* data, uint32_t size) = nullptr;
};

inline constexpr uint32_t kHapticSampleBytes = 1024;
inline constexpr uint32_t kMaxHapticImpulseSamples = 1u << 20;   // about four minutes at 4 kHz

class VRInputSubsystem : public IXRInputProvider
{
public:
    struct HapticChannel
    {
        uint8_t capabilities[20] = {};
        std::vector<uint8_t> samples;
        uint32_t position = 0;
    };
    struct Device
    {
        uint32_t localID;
        XRInputDevice record;
        bool supportsImpulse = false;
        std::vector<HapticChannel> channels;
    };

    explicit VRInputSubsystem(const VRHapticsProvider& provider) : m_Provider(provider) {}

    // Reports every device connected or disconnected when the registry's flag changed.
    void SyncRegistration();
    void Update(int) override { SyncRegistration(); }
    XRInputDevice* FindDevice(uint64_t id) override;
    // 1 when handled, 0 otherwise.
    int64_t SendDeviceCommand(uint32_t code, uint64_t id, void* data, uint32_t size) override;

    std::vector<Device> devices;

private:
    Device* FindOwnDevice(uint64_t id);

    VRHapticsProvider m_Provider;
    bool m_Registered = true;
};
