#include "engine/render/batching/XRInput.h"
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <xxhash.h>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/input/InputManager.h"
#include "engine/input/KeyNames.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/render/batching/XRLoopCallbacks.h"
#include "engine/scripting/lookup/LookupCallWrappers.h"

namespace
{
std::unique_ptr<XRInputRegistry> s_XRInputRegistry;

void UpdateXRInputEarly()
{
    GetXRInputRegistry().Update(0);
}

void UpdateXRInput()
{
    GetXRInputRegistry().Update(1);
}

// Listeners forget their per-frame state when managed code goes and after every object is
// cleaned up.
void ResetXRInputListeners()
{
    GetXRInputRegistry().ResetListeners();
}

struct XRHandMapping
{
    const char* usage;
    int32_t type;
    int32_t left[2];
    int32_t right[2];
    bool invert;
};

const XRHandMapping kXRHandMappings[] = {
    {"Primary2DAxis", 4, {0, 1}, {3, 4}, true},    {"DPad", 4, {5, 6}, {5, 6}, false},
    {"Trigger", 3, {8, -1}, {9, -1}, false},       {"Grip", 3, {10, -1}, {11, -1}, false},
    {"IndexTouch", 3, {12, -1}, {13, -1}, false},  {"ThumbTouch", 3, {14, -1}, {15, -1}, false},
    {"Secondary2DAxis", 4, {16, 17}, {18, 19}, true}, {"IndexFinger", 3, {20, -1}, {21, -1}, false},
    {"MiddleFinger", 3, {22, -1}, {23, -1}, false}, {"RingFinger", 3, {24, -1}, {25, -1}, false},
    {"PinkyFinger", 3, {26, -1}, {27, -1}, false}, {"CombinedTrigger", 3, {2, -1}, {2, -1}, false},
    {"PrimaryButton", 1, {2, -1}, {0, -1}, false}, {"PrimaryTouch", 1, {12, -1}, {10, -1}, false},
    {"SecondaryButton", 1, {3, -1}, {1, -1}, false}, {"SecondaryTouch", 1, {13, -1}, {11, -1}, false},
    {"GripButton", 1, {4, -1}, {5, -1}, false},    {"TriggerButton", 1, {14, -1}, {15, -1}, false},
    {"MenuButton", 1, {6, -1}, {7, -1}, false},    {"2DAxisClick", 1, {8, -1}, {9, -1}, false},
    {"2DAxisTouch", 1, {16, -1}, {17, -1}, false}, {"Thumbrest", 1, {18, -1}, {19, -1}, false},
};

struct XRTrackedNodeRow
{
    int32_t role;
    const char* prefix;
    int32_t nodeType;
};

const XRTrackedNodeRow kXRTrackedNodeRows[] = {
    {1, "LeftEye", 0}, {1, "RightEye", 1}, {1, "CenterEye", 2}, {1, "Camera", 2}, {1, "Device", 3},
    {2, "Device", 4},  {3, "Device", 5},   {4, "Device", 6},    {5, "Device", 7}, {6, "Device", 8},
};

const char* const kXRTrackedSuffixes[6] = {"Position", "Rotation", "Velocity", "AngularVelocity", "Acceleration", "AngularAcceleration"};
const char* const kXRHeadNodeNames[4] = {"Left Eye", "Right Eye", "Center Eye", "Head"};
} // namespace

uint32_t XRUsageHash(const char* name)
{
    return XXH32(name, std::strlen(name), 0x8f37154bu);
}

namespace
{
// Every usage name the input listeners look for, hashed once.
struct XRUsageHashes
{
    XRUsageHashes()
    {
        for (int i = 0; i < 20; ++i)
            buttons[i] = XRUsageHash(FormatString("ButtonId%d", i).c_str());
        for (int j = 0; j < 28; ++j)
            axes[j] = XRUsageHash(FormatString("AxisId%d", j + 1).c_str());
        for (size_t r = 0; r < std::size(kXRHandMappings); ++r)
            hands[r] = XRUsageHash(kXRHandMappings[r].usage);
        for (size_t r = 0; r < std::size(kXRTrackedNodeRows); ++r)
            for (int i = 0; i < 6; ++i)
                tracked[r][i] = XRUsageHash(FormatString("%s%s", kXRTrackedNodeRows[r].prefix, kXRTrackedSuffixes[i]).c_str());
        trackingState = XRUsageHash("TrackingState");
        isTracked = XRUsageHash("IsTracked");
    }
    uint32_t buttons[20];
    uint32_t axes[28];
    uint32_t hands[std::size(kXRHandMappings)];
    uint32_t tracked[std::size(kXRTrackedNodeRows)][6];
    uint32_t trackingState;
    uint32_t isTracked;
};

const XRUsageHashes& GetXRUsageHashes()
{
    static const XRUsageHashes s_Hashes;
    return s_Hashes;
}

// The registry lives between run-time initialisation and clean-up: after the input listeners that
// use it, before the XR loop lists it subscribes to.
void CreateXRInputRegistry(void*)
{
    GetXRUsageHashes();
    GetXRInputRegistry();
}

void DestroyXRInputRegistry(void*)
{
    s_XRInputRegistry.reset();
}
RuntimeInitializeAndCleanup s_XRInputRegistryInitialization(CreateXRInputRegistry, DestroyXRInputRegistry, -50);
} // namespace

int XRInputDevice::FindFeature(uint32_t usageHash) const
{
    for (size_t f = 0; f < features.size(); ++f)
        for (const XRUsageHint& usage : features[f].usages)
            if (usage.id == usageHash)
                return int(f);
    return -1;
}

namespace
{
// The feature's value bytes when the index is in both lists, the type matches and the state
// holds the value.
const uint8_t* XRFeatureValue(const XRInputDevice& device, int feature, int32_t type, size_t size)
{
    if (feature < 0 || size_t(feature) >= device.features.size() || size_t(feature) >= device.offsets.size() || device.features[size_t(feature)].type != type)
        return nullptr;
    const uint32_t offset = device.offsets[size_t(feature)];
    if (offset > device.state.size() || size > device.state.size() - offset)
        return nullptr;
    return device.state.data() + offset;
}
} // namespace

bool XRInputDevice::ReadButton(int feature, bool& pressed) const
{
    const uint8_t* value = XRFeatureValue(*this, feature, kXRFeatureButton, 1);
    if (value != nullptr)
        pressed = *value != 0;
    return value != nullptr;
}

bool XRInputDevice::ReadAxis(int feature, float& out) const
{
    const uint8_t* value = XRFeatureValue(*this, feature, kXRFeatureAxis, 4);
    if (value != nullptr)
        std::memcpy(&out, value, 4);
    return value != nullptr;
}

bool XRInputDevice::ReadAxis2D(int feature, float& x, float& y) const
{
    const uint8_t* value = XRFeatureValue(*this, feature, kXRFeatureAxis2D, 8);
    if (value != nullptr)
    {
        std::memcpy(&x, value, 4);
        std::memcpy(&y, value + 4, 4);
    }
    return value != nullptr;
}

XRInputRegistry::XRInputRegistry()
{
    GetXRLoopCallbacks().earlyUpdate.RegisterCallback(UpdateXRInputEarly);
    GetXRLoopCallbacks().update.RegisterCallback(UpdateXRInput);
    GetGlobalCallbacks().beforeScriptingDomainUnload.RegisterCallback(ResetXRInputListeners);
    GetGlobalCallbacks().afterCleanupAllObjects.RegisterCallback(ResetXRInputListeners);
}

XRInputRegistry::~XRInputRegistry()
{
    GetGlobalCallbacks().afterCleanupAllObjects.UnregisterCallback(ResetXRInputListeners);
    GetGlobalCallbacks().beforeScriptingDomainUnload.UnregisterCallback(ResetXRInputListeners);
    GetXRLoopCallbacks().earlyUpdate.UnregisterCallback(UpdateXRInputEarly);
    GetXRLoopCallbacks().update.UnregisterCallback(UpdateXRInput);
}

XRInputRegistry& GetXRInputRegistry()
{
    if (s_XRInputRegistry == nullptr)
        s_XRInputRegistry = std::make_unique<XRInputRegistry>();
    return *s_XRInputRegistry;
}

void XRInputRegistry::RemoveProvider(IXRInputProvider* provider)
{
    m_Providers.erase(std::remove(m_Providers.begin(), m_Providers.end(), provider), m_Providers.end());
}

void XRInputRegistry::AddListener(IXRInputSubsystemListener* listener)
{
    if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) != m_Listeners.end())
        return;
    m_Listeners.push_back(listener);
    for (uint64_t id : m_Connected)
        if (const XRInputDevice* device = GetDevice(id))
            listener->DeviceConnected(*device);
}

void XRInputRegistry::RemoveListener(IXRInputSubsystemListener* listener)
{
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}

void XRInputRegistry::DeviceConnected(const XRInputDevice& device)
{
    if (std::find(m_Connected.begin(), m_Connected.end(), device.id) != m_Connected.end())
        return;
    m_Connected.push_back(device.id);
    for (IXRInputSubsystemListener* listener : m_Listeners)
        listener->DeviceConnected(device);
}

void XRInputRegistry::DeviceDisconnected(const XRInputDevice& device)
{
    auto found = std::find(m_Connected.begin(), m_Connected.end(), device.id);
    if (found == m_Connected.end())
        return;
    for (IXRInputSubsystemListener* listener : m_Listeners)
        listener->DeviceDisconnected(device);
    m_Connected.erase(std::find(m_Connected.begin(), m_Connected.end(), device.id));
}

void XRInputRegistry::Update(int phase)
{
    for (IXRInputProvider* provider : m_Providers)
        provider->Update(phase);
    for (IXRInputSubsystemListener* listener : m_Listeners)
        listener->Update(phase);
}

void XRInputRegistry::ResetListeners()
{
    for (IXRInputSubsystemListener* listener : m_Listeners)
        listener->Reset();
}

XRInputDevice* XRInputRegistry::GetDevice(uint64_t id) const
{
    const uint64_t index = id >> 32;
    return index < m_Providers.size() ? m_Providers[size_t(index)]->FindDevice(id) : nullptr;
}

int64_t XRInputRegistry::SendDeviceCommand(uint32_t code, uint64_t id, void* data, uint32_t size) const
{
    const uint64_t index = id >> 32;
    return index < m_Providers.size() ? m_Providers[size_t(index)]->SendDeviceCommand(code, id, data, size) : 0;
}

int XRLegacyInput::JoystickIndex(const core::string& name)
{
    return ::GetJoystickIndex(name.c_str());
}

void XRLegacyInput::SetJoystickConnected(const core::string& name, bool connected)
{
    ::SetJoystickConnected(name.c_str(), connected);
}

void XRLegacyInput::SetJoystickAxis(int joystick, int axis, float value)
{
    if (InputManager* manager = GetInputManager())
        if (joystick >= 0 && joystick < kJoystickCount && axis >= 0 && axis < kJoystickAxisCount)
            manager->SetJoystickPosition(joystick, axis, value);
}

void XRLegacyInput::SetKeyState(int key, bool pressed)
{
    if (InputManager* manager = GetInputManager())
        manager->SetKeyState(key, pressed);
}

int XRLegacyInput::JoystickButtonKey(int joystick, int button)
{
    return JoystickButtonToKey(joystick, button);
}

XRInputManager::XRInputManager(XRLegacyInput& input) : m_Input(input)
{
    Reset();
    GetXRInputRegistry().AddListener(this);
}

XRInputManager::~XRInputManager()
{
    GetXRInputRegistry().RemoveListener(this);
}

void XRInputManager::Reset()
{
    m_Current = 0;
    std::memset(m_Buttons, 255, sizeof(m_Buttons));
}

void XRInputManager::DeviceConnected(const XRInputDevice& device)
{
    const XRUsageHashes& hashes = GetXRUsageHashes();
    std::vector<Entry> entries;
    for (int i = 0; i < 20; ++i)
    {
        const int feature = device.FindFeature(hashes.buttons[i]);
        if (feature >= 0 && device.features[size_t(feature)].type == kXRFeatureButton)
            entries.push_back({feature, kXRFeatureButton, i, -1, false});
    }
    for (int j = 0; j < 28; ++j)
    {
        const int feature = device.FindFeature(hashes.axes[j]);
        const int32_t type = feature >= 0 ? device.features[size_t(feature)].type : 0;
        if (type == kXRFeatureAxis || type == kXRFeatureAxis2D)
            entries.push_back({feature, type, j, type == kXRFeatureAxis2D && j < 27 ? j + 1 : -1, false});
    }
    if (device.role == 2 || device.role == 3)
    {
        for (size_t r = 0; r < std::size(kXRHandMappings); ++r)
        {
            const XRHandMapping& row = kXRHandMappings[r];
            const int feature = device.FindFeature(hashes.hands[r]);
            if (feature < 0 || device.features[size_t(feature)].type != row.type)
                continue;
            const int32_t* indices = device.role == 2 ? row.left : row.right;
            entries.push_back({feature, row.type, indices[0], indices[1], row.invert});
        }
    }
    if (!entries.empty())
        m_Mappings.push_back({device.id, &device, std::move(entries)});
}

void XRInputManager::DeviceDisconnected(const XRInputDevice& device)
{
    for (auto it = m_Mappings.begin(); it != m_Mappings.end(); ++it)
    {
        if (it->deviceID != device.id)
            continue;
        m_Input.SetJoystickConnected(device.name, false);
        m_Mappings.erase(it);
        return;
    }
}

void XRInputManager::Update(int phase)
{
    if (phase != 0 || m_Mappings.empty())
        return;
    uint8_t* current = m_Buttons[m_Current];
    const uint8_t* previous = m_Buttons[1 - m_Current];
    std::memset(current, 255, 20);
    for (const Mapping& mapping : m_Mappings)
    {
        const XRInputDevice& device = *mapping.device;
        const int joystick = m_Input.JoystickIndex(device.name) + 1;
        m_Input.SetJoystickConnected(device.name, true);
        for (const Entry& entry : mapping.entries)
        {
            if (entry.type == kXRFeatureAxis2D)
            {
                float x = 0, y = 0;
                if (!device.ReadAxis2D(entry.feature, x, y))
                    continue;
                m_Input.SetJoystickAxis(joystick, entry.first, x);
                if (entry.second >= 0)
                    m_Input.SetJoystickAxis(joystick, entry.second, entry.invert ? -y : y);
            }
            else if (entry.type == kXRFeatureAxis)
            {
                float value = 0;
                if (device.ReadAxis(entry.feature, value))
                    m_Input.SetJoystickAxis(joystick, entry.first, value);
            }
            else
            {
                bool pressed = false;
                if (!device.ReadButton(entry.feature, pressed) || entry.first < 0 || entry.first >= 20)
                    continue;
                m_Input.SetKeyState(m_Input.JoystickButtonKey(joystick, entry.first), pressed);
                uint8_t& summary = current[entry.first];
                summary = summary == 255 ? uint8_t(pressed) : uint8_t(summary | uint8_t(pressed));
            }
        }
    }
    for (int button = 0; button < 20; ++button)
        if (current[button] != previous[button])
            m_Input.SetKeyState(m_Input.JoystickButtonKey(0, button), current[button] == 1);
    m_Current = 1 - m_Current;
}

namespace
{
void MarkXRTrackingReady(void* tracking)
{
    static_cast<XRInputTracking*>(tracking)->SetReady();
}
} // namespace

// Scripts can take events once their assemblies are loaded or a scene has loaded.
XRInputTracking::XRInputTracking()
{
    GetXRInputRegistry().AddListener(this);
    GetGlobalCallbacks().didLoadScriptingAssemblies.RegisterCallback(MarkXRTrackingReady, this);
    GetGlobalCallbacks().afterLevelLoad.RegisterCallback(MarkXRTrackingReady, this);
}

XRInputTracking::~XRInputTracking()
{
    GetGlobalCallbacks().afterLevelLoad.UnregisterCallback(MarkXRTrackingReady, this);
    GetGlobalCallbacks().didLoadScriptingAssemblies.UnregisterCallback(MarkXRTrackingReady, this);
    GetXRInputRegistry().RemoveListener(this);
}

void XRInputTracking::DeviceConnected(const XRInputDevice& device)
{
    const XRUsageHashes& hashes = GetXRUsageHashes();
    for (size_t r = 0; r < std::size(kXRTrackedNodeRows); ++r)
    {
        const XRTrackedNodeRow& row = kXRTrackedNodeRows[r];
        if (row.role != device.role)
            continue;
        Node node;
        node.features[0] = device.FindFeature(hashes.tracked[r][0]);
        if (node.features[0] < 0)
            continue;
        for (int i = 1; i < 6; ++i)
            node.features[i] = device.FindFeature(hashes.tracked[r][i]);
        node.features[6] = device.FindFeature(hashes.trackingState);
        node.features[7] = device.FindFeature(hashes.isTracked);
        node.name = row.nodeType <= 3 ? FormatString("%s - %s", device.name.c_str(), kXRHeadNodeNames[row.nodeType]) : device.name;
        node.type = row.nodeType;
        node.uniqueID = device.id;
        node.device = &device;
        node.tracked = false;
        m_Nodes.push_back(node);
        m_Pending.push_back({0, row.nodeType, device.id, false});
    }
}

void XRInputTracking::DeviceDisconnected(const XRInputDevice& device)
{
    for (auto it = m_Nodes.begin(); it != m_Nodes.end();)
    {
        if (it->uniqueID != device.id)
        {
            ++it;
            continue;
        }
        if (it->tracked)
            m_Pending.push_back({3, it->type, it->uniqueID, true});
        m_Pending.push_back({1, it->type, it->uniqueID, it->tracked});
        it = m_Nodes.erase(it);
    }
}

void XRInputTracking::Update(int)
{
    if (!m_Ready)
        return;
    for (Node& node : m_Nodes)
    {
        bool tracked = true;
        bool value = false;
        if (node.features[7] >= 0 && node.device->ReadButton(node.features[7], value))
            tracked = value;
        if (tracked != node.tracked)
        {
            m_Pending.push_back({tracked ? 2 : 3, node.type, node.uniqueID, tracked});
            node.tracked = tracked;
        }
    }
    ++m_Updates;
    // Scripts hear of each event through InputTracking; the method is looked up again whenever the
    // runtime reloads its assemblies. A throwing handler is logged and the rest still go out.
    std::vector<XRTrackingEvent> events;
    events.swap(m_Pending);
    for (const XRTrackingEvent& event : events)
        Scripting::RederEngine::XR::InputTrackingProxy::InvokeTrackingEvent(event.type, event.nodeType, event.uniqueID, event.tracked);
}
