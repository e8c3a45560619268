#include "engine/render/batching/XRInputToISX.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/player/PlayerSettings.h"

namespace
{
constexpr uint32_t kXRStateFormat = InputFourCC("XRS0");

void AppendXRJsonText(core::string& out, const core::string& text)
{
    out += "\"";
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\')
        {
            out += "\\";
            out += char(c);
        }
        else if (c < 0x20)
            out += FormatString("\\u%04x", c);
        else
            out += char(c);
    }
    out += "\"";
}

core::string BuildXRCapabilities(const XRInputDevice& device)
{
    core::string out = "{\"deviceName\":";
    AppendXRJsonText(out, device.name);
    out += ",\"manufacturer\":";
    AppendXRJsonText(out, device.manufacturer);
    out += ",\"serialNumber\":";
    AppendXRJsonText(out, device.serial);
    out += FormatString(",\"deviceRole\":%d,\"deviceId\":%llu,\"inputFeatures\":[", device.role, (unsigned long long)device.id);
    for (size_t f = 0; f < device.features.size(); ++f)
    {
        const XRInputFeature& feature = device.features[f];
        out += f == 0 ? "{\"name\":" : ",{\"name\":";
        AppendXRJsonText(out, feature.name);
        out += ",\"usageHints\":[";
        for (size_t u = 0; u < feature.usages.size(); ++u)
        {
            out += u == 0 ? "{\"content\":" : ",{\"content\":";
            AppendXRJsonText(out, feature.usages[u].content);
            out += FormatString(",\"id\":%u}", feature.usages[u].id);
        }
        out += FormatString("],\"featureType\":%d,\"customSize\":%u}", feature.type, feature.customSize);
    }
    out += "]}";
    return out;
}

double XRRealTime()
{
    return GetClock().GetSeconds();
}

std::unique_ptr<XRLegacyInput> s_XRLegacyInput;
std::unique_ptr<XRInputManager> s_XRInputManager;
std::unique_ptr<XRInputToISX> s_XRInputToISX;
std::unique_ptr<XRInputTracking> s_XRInputTracking;

void CreateXRInputListeners(void*)
{
    s_XRLegacyInput = std::make_unique<XRLegacyInput>();
    s_XRInputManager = std::make_unique<XRInputManager>(*s_XRLegacyInput);
    s_XRInputToISX = std::make_unique<XRInputToISX>();
    s_XRInputTracking = std::make_unique<XRInputTracking>();
}

void DestroyXRInputListeners(void*)
{
    s_XRInputTracking.reset();
    s_XRInputToISX.reset();
    s_XRInputManager.reset();
    s_XRLegacyInput.reset();
}
RuntimeInitializeAndCleanup s_XRInputListeners(CreateXRInputListeners, DestroyXRInputListeners);
} // namespace

core::string BuildXRDeviceDescription(const XRInputDevice& device)
{
    core::string out = "{\"interface\":\"XRInputV1\",\"type\":\"\",\"product\":";
    AppendXRJsonText(out, device.name);
    out += ",\"manufacturer\":";
    AppendXRJsonText(out, device.manufacturer);
    out += ",\"serial\":";
    AppendXRJsonText(out, device.serial);
    out += ",\"version\":\"\",\"capabilities\":";
    AppendXRJsonText(out, BuildXRCapabilities(device));
    out += "}";
    return out;
}

XRToISXDevice::XRToISXDevice(const XRInputDevice& device)
    : m_XRDeviceID(device.id), m_Device(device), m_Event(InputEventBytes::State(kXRStateFormat, 0, 0.0, device.state.size())), m_Serial(device.serial)
{
    m_InputDeviceID = RegisterInputDevice(BuildXRDeviceDescription(device).c_str(), this);
    m_Event.SetDeviceId(m_InputDeviceID);
}

XRToISXDevice::~XRToISXDevice()
{
    if (m_InputDeviceID != 0)
        RemoveInputDevice(m_InputDeviceID, XRRealTime());
}

void XRToISXDevice::QueueBufferedState()
{
    m_Event.SetTime(XRRealTime());
    QueueInputEvent(m_Event);
}

void XRToISXDevice::SendStateIfChanged()
{
    const size_t stateSize = m_Event.Size() > kInputStateEventHeaderSize ? m_Event.Size() - kInputStateEventHeaderSize : 0;
    if (m_Device.state.size() != stateSize || stateSize == 0)
        return;
    uint8_t* buffered = m_Event.Data() + kInputStateEventHeaderSize;
    if (std::memcmp(buffered, m_Device.state.data(), stateSize) == 0)
        return;
    std::memcpy(buffered, m_Device.state.data(), stateSize);
    QueueBufferedState();
}

int64_t XRToISXDevice::HandleCommand(uint32_t command, void* buffer, int32_t size)
{
    if (command == InputFourCC("QRIB"))
    {
        if (size != 1 || buffer == nullptr)
            return -1;
        *static_cast<uint8_t*>(buffer) = 1;
        return 1;
    }
    if (command == InputFourCC("SYNC"))
    {
        QueueBufferedState();
        return 1;
    }
    if (size < 0)
        return -1;
    return GetXRInputRegistry().SendDeviceCommand(command, m_XRDeviceID, buffer, uint32_t(size)) != 0 ? 1 : -1;
}

XRInputToISX::XRInputToISX()
{
    GetXRInputRegistry().AddListener(this);
}

XRInputToISX::~XRInputToISX()
{
    GetXRInputRegistry().RemoveListener(this);
}

void XRInputToISX::DeviceConnected(const XRInputDevice& device)
{
    if (!GetPlayerSettings().enableNativePlatformBackendsForNewInputSystem)
        return;
    for (const auto& existing : m_Devices)
        if (existing->GetXRDeviceID() == device.id && existing->GetSerial() == device.serial)
            return;
    m_Devices.push_back(std::make_unique<XRToISXDevice>(device));
}

void XRInputToISX::DeviceDisconnected(const XRInputDevice& device)
{
    for (auto it = m_Devices.begin(); it != m_Devices.end(); ++it)
    {
        if ((*it)->GetXRDeviceID() == device.id && (*it)->GetSerial() == device.serial)
        {
            m_Devices.erase(it);
            return;
        }
    }
}

void XRInputToISX::Update(int)
{
    for (const auto& device : m_Devices)
        device->SendStateIfChanged();
}

void VRInputSubsystem::SyncRegistration()
{
    XRInputRegistry& registry = GetXRInputRegistry();
    if (registry.enabled == m_Registered)
        return;
    for (Device& device : devices)
    {
        if (registry.enabled)
            registry.DeviceConnected(device.record);
        else
            registry.DeviceDisconnected(device.record);
    }
    m_Registered = registry.enabled;
}

VRInputSubsystem::Device* VRInputSubsystem::FindOwnDevice(uint64_t id)
{
    for (Device& device : devices)
        if (device.localID == uint32_t(id))
            return &device;
    return nullptr;
}

XRInputDevice* VRInputSubsystem::FindDevice(uint64_t id)
{
    Device* device = FindOwnDevice(id);
    return device != nullptr ? &device->record : nullptr;
}

int64_t VRInputSubsystem::SendDeviceCommand(uint32_t code, uint64_t id, void* data, uint32_t size)
{
    Device* device = FindOwnDevice(id);
    if (device == nullptr)
        return 0;
    uint8_t* payload = static_cast<uint8_t*>(data);
    uint32_t channelIndex = 0;
    if (payload != nullptr && size >= 4)
        std::memcpy(&channelIndex, payload, 4);
    // Commands that name a channel must name one the device has.
    HapticChannel* channel = channelIndex < device->channels.size() ? &device->channels[channelIndex] : nullptr;

    if (code == InputFourCC("XHC0"))
    {
        if (size != 20 || channel == nullptr)
            return 0;
        std::memcpy(payload, channel->capabilities, 20);
        return 1;
    }
    if (code == InputFourCC("XHI0"))
    {
        if (size != 12 || channel == nullptr)
            return 0;
        float amplitude = 0.0f, duration = 0.0f;
        std::memcpy(&amplitude, payload + 4, 4);
        std::memcpy(&duration, payload + 8, 4);
        if (device->supportsImpulse)
        {
            if (m_Provider.impulse != nullptr)
                m_Provider.impulse(id, channelIndex, amplitude, duration);
            return 1;
        }
        if (!m_Provider.supportsBuffer)
            return 0;
        // The sample count is capped before anything is allocated for it.
        const double samples = std::isfinite(duration) && duration > 0.0f ? double(m_Provider.sampleRate) * double(duration) : 0.0;
        const uint32_t count = uint32_t(std::min<double>(samples, kMaxHapticImpulseSamples));
        const float level = std::isfinite(amplitude) ? std::clamp(amplitude, 0.0f, 1.0f) : 0.0f;
        channel->samples.assign(count, uint8_t(level * 255.0f));
        channel->position = 0;
        return 1;
    }
    if (code == InputFourCC("XHS0"))
    {
        if (size != 12 || channel == nullptr)
            return 0;
        const uint32_t length = uint32_t(channel->samples.size());
        std::memcpy(payload + 4, &channel->position, 4);
        std::memcpy(payload + 8, &length, 4);
        return 1;
    }
    if (code == InputFourCC("XHST"))
    {
        for (HapticChannel& each : device->channels)
        {
            each.samples.clear();
            each.position = 0;
        }
        if (m_Provider.stop != nullptr)
            m_Provider.stop(id);
        return 1;
    }
    if (code == InputFourCC("XHU0"))
    {
        if (size != 8 + kHapticSampleBytes || channel == nullptr || !m_Provider.supportsBuffer)
            return 0;
        uint32_t length = 0;
        std::memcpy(&length, payload + 4, 4);
        if (length == 0)
            return 0;
        length = std::min(length, kHapticSampleBytes);
        channel->samples.assign(payload + 8, payload + 8 + length);
        channel->position = 0;
        return 1;
    }
    if (code == InputFourCC("XRC0"))
        return m_Provider.command != nullptr && m_Provider.command(id, 16, data, size) != 0 ? 1 : 0;
    return 0;
}
