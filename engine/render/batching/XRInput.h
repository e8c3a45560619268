// XR input: the registry of input subsystems, connected devices and listeners, and two listeners:
// XRInputManager feeds controller buttons and axes to the legacy input manager as joystick input,
// XRInputTracking turns device features into tracked nodes and reports their events to scripts.
// In this player no subsystem ever connects a device; every frame walks empty lists.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/string/CoreString.h"

uint32_t XRUsageHash(const char* name);

enum XRFeatureType : int32_t
{
    kXRFeatureButton = 1,
    kXRFeatureAxis = 3,
    kXRFeatureAxis2D = 4,
};

struct XRUsageHint
{
    core::string content;
    uint32_t id;
};

struct XRInputFeature
{
    core::string name;
    int32_t type = 0;
    std::vector<XRUsageHint> usages;
    uint32_t customSize = 0;
};

// Device roles: 1 head-mounted, 2 left hand, 3 right hand, 4-6 further roles.
struct XRInputDevice
{
    core::string name;
    core::string manufacturer;
    core::string serial;
    int32_t role = 0;
    uint64_t id = 0;   // subsystem index in the high half, the subsystem's own id in the low
    std::vector<XRInputFeature> features;
    std::vector<uint8_t> state;
    std::vector<uint32_t> offsets;   // byte offset of each feature's value in the state

    // The first feature with a usage hint of that hash, or -1.
    int FindFeature(uint32_t usageHash) const;
    bool ReadButton(int feature, bool& pressed) const;
    bool ReadAxis(int feature, float& value) const;
    bool ReadAxis2D(int feature, float& x, float& y) const;
};

class IXRInputProvider
{
public:
    virtual ~IXRInputProvider() = default;
    virtual void Update(int) {}
    virtual XRInputDevice* FindDevice(uint64_t id) = 0;
    virtual int64_t SendDeviceCommand(uint32_t code, uint64_t id, void* data, uint32_t size) = 0;
};

// Phases: 0 early update, 1 update.
class IXRInputSubsystemListener
{
public:
    virtual ~IXRInputSubsystemListener() = default;
    virtual void Reset() {}
    virtual void DeviceConnected(const XRInputDevice&) {}
    virtual void DeviceDisconnected(const XRInputDevice&) {}
    virtual void Update(int) {}
};

class XRInputRegistry
{
public:
    // Joins the XR loop's early-update and update lists.
    XRInputRegistry();
    ~XRInputRegistry();
    XRInputRegistry(const XRInputRegistry&) = delete;
    XRInputRegistry& operator=(const XRInputRegistry&) = delete;

    void AddProvider(IXRInputProvider* provider) { m_Providers.push_back(provider); }
    void RemoveProvider(IXRInputProvider* provider);
    // Adds the listener once and replays every connected device to it.
    void AddListener(IXRInputSubsystemListener* listener);
    void RemoveListener(IXRInputSubsystemListener* listener);

    void DeviceConnected(const XRInputDevice& device);
    void DeviceDisconnected(const XRInputDevice& device);
    void Update(int phase);
    void ResetListeners();
    XRInputDevice* GetDevice(uint64_t id) const;
    int64_t SendDeviceCommand(uint32_t code, uint64_t id, void* data, uint32_t size) const;
    const std::vector<uint64_t>& GetConnectedDevices() const { return m_Connected; }

    bool enabled = true;

private:
    std::vector<IXRInputProvider*> m_Providers;
    std::vector<uint64_t> m_Connected;
    std::vector<IXRInputSubsystemListener*> m_Listeners;
};

XRInputRegistry& GetXRInputRegistry();

// What XRInputManager asks of the legacy input manager.
class XRLegacyInput
{
public:
    virtual ~XRLegacyInput() = default;
    // The engine's joystick name registry, which Input.GetJoystickNames reads: a name is
    // registered on first sight and keeps its number from 0.
    virtual int JoystickIndex(const core::string& name);
    virtual void SetJoystickConnected(const core::string& name, bool connected);
    virtual void SetJoystickAxis(int joystick, int axis, float value);
    virtual void SetKeyState(int key, bool pressed);
    virtual int JoystickButtonKey(int joystick, int button);
};

class XRInputManager : public IXRInputSubsystemListener
{
public:
    explicit XRInputManager(XRLegacyInput& input);
    ~XRInputManager() override;

    void Reset() override;
    void DeviceConnected(const XRInputDevice& device) override;
    void DeviceDisconnected(const XRInputDevice& device) override;
    void Update(int phase) override;

private:
    struct Entry
    {
        int32_t feature, type, first, second;
        bool invert;
    };
    struct Mapping
    {
        uint64_t deviceID;
        const XRInputDevice* device;
        std::vector<Entry> entries;
    };

    XRLegacyInput& m_Input;
    std::vector<Mapping> m_Mappings;
    uint8_t m_Buttons[2][20];
    int m_Current = 0;
};

// Events: 0 node added, 1 node removed, 2 tracking acquired, 3 tracking lost.
struct XRTrackingEvent
{
    int32_t type;
    int32_t nodeType;
    uint64_t uniqueID;
    bool tracked;
};

class XRInputTracking : public IXRInputSubsystemListener
{
public:
    XRInputTracking();
    ~XRInputTracking() override;

    void DeviceConnected(const XRInputDevice& device) override;
    void DeviceDisconnected(const XRInputDevice& device) override;
    void Update(int phase) override;
    // Nothing reaches scripts before this: the scripting assemblies or a scene have loaded.
    void SetReady() { m_Ready = true; }
    size_t GetNodeCount() const { return m_Nodes.size(); }
    const core::string& GetNodeName(size_t node) const { return m_Nodes[node].name; }

private:
    struct Node
    {
        core::string name;
        int32_t type;
        uint64_t uniqueID;
        const XRInputDevice* device;
        int32_t features[8];   // position ... angular acceleration, "TrackingState", "IsTracked"
        bool tracked;
    };

    std::vector<Node> m_Nodes;
    std::vector<XRTrackingEvent> m_Pending;
    bool m_Ready = false;
    uint32_t m_Updates = 0;
};
