#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/input/NativeInput.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/objects/GameManager.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerSettings.h"
#include "engine/render/batching/XRInput.h"
#include "engine/render/batching/XRInputToISX.h"
#include "engine/render/batching/XRLoopCallbacks.h"
#include "engine/render/batching/tests/BatchTestDevice.h"
#include "engine/render/lighting/StereoRendering.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
std::vector<std::string> s_XRCalls;

TEST(XRLoopTest, StepsRunWithEmptyListsAndSyncOnlyForAfterSyncEntries)
{
    BatchTestDevice device;
    SetGfxDevice(&device);
    XRLoopCallbacks& lists = GetXRLoopCallbacks();
    XREarlyUpdate();
    XRUpdate();
    XRFixedUpdate();
    XRFrameStarted();
    XREndOfFrame();
    XRPostPresent();
    EXPECT_TRUE(device.TraceOf({"InsertCPUFence", "WaitOnCPUFence"}).empty());
    EXPECT_EQ(nullptr, GetVRDevice());

    auto afterSync = [] { s_XRCalls.push_back("after sync"); };
    auto started = [] { s_XRCalls.push_back("started"); };
    lists.frameStartedAfterSync.RegisterCallback(afterSync);
    lists.frameStarted.RegisterCallback(started);
    XRFrameStarted();
    lists.frameStartedAfterSync.UnregisterCallback(afterSync);
    lists.frameStarted.UnregisterCallback(started);
    SetGfxDevice(nullptr);
    EXPECT_EQ(2u, device.TraceOf({"InsertCPUFence", "WaitOnCPUFence"}).size());
    EXPECT_EQ((std::vector<std::string>{"after sync", "started"}), s_XRCalls);
}

struct DescriptorRecord
{
    const char* id;
    uint8_t rest[kXRSubsystemDescriptorSize - sizeof(const char*)];
};

TEST(XRLoopTest, DescriptorsOfEnabledDevicesReplaceThoseDifferingInCase)
{
    BuildSettings* build = NewObject<BuildSettings>();
    build->enabledVRDevices.push_back("Cardboard");
    SetGameManagerByIndex(kManagerBuildSettings, build);
    DescriptorRecord first{"cardboard", {1}}, second{"CARDBOARD", {2}}, other{"Oculus", {3}};
    RegisterXRSubsystemDescriptor(&first);
    RegisterXRSubsystemDescriptor(&second);
    RegisterXRSubsystemDescriptor(&other);
    ASSERT_EQ(1u, GetXRSubsystemDescriptors().size());
    EXPECT_EQ(2, GetXRSubsystemDescriptors()[0].record[sizeof(const char*)]);
    ClearXRSubsystemDescriptors();
    SetGameManagerByIndex(kManagerBuildSettings, nullptr);
    DestroyObject(build);
}

// A device of one subsystem, index 0 of the registry, whose state holds its features' values.
class TestXRProvider : public IXRInputProvider
{
public:
    XRInputDevice* FindDevice(uint64_t id) override
    {
        for (XRInputDevice* device : devices)
            if (device->id == id)
                return device;
        return nullptr;
    }
    int64_t SendDeviceCommand(uint32_t code, uint64_t, void*, uint32_t) override
    {
        commands.push_back(code);
        return code == InputFourCC("GOOD") ? 1 : 0;
    }
    std::vector<XRInputDevice*> devices;
    std::vector<uint32_t> commands;
};

void AddXRFeature(XRInputDevice& device, const char* usage, int32_t type, const void* value, size_t size)
{
    XRInputFeature feature;
    feature.name = usage;
    feature.type = type;
    feature.usages.push_back({usage, XRUsageHash(usage)});
    device.features.push_back(feature);
    device.offsets.push_back(uint32_t(device.state.size()));
    device.state.insert(device.state.end(), static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
}

class RecordingLegacyInput : public XRLegacyInput
{
public:
    void SetJoystickAxis(int joystick, int axis, float value) override { axes.push_back({joystick, axis, value}); }
    void SetKeyState(int key, bool pressed) override { keys.push_back({key, pressed}); }
    struct Axis
    {
        int joystick, axis;
        float value;
    };
    std::vector<Axis> axes;
    std::vector<std::pair<int, bool>> keys;
};

class XRInputTest : public testing::Test
{
protected:
    XRInputTest() { GetXRInputRegistry().AddProvider(&provider); }
    ~XRInputTest() override
    {
        for (XRInputDevice* device : provider.devices)
            GetXRInputRegistry().DeviceDisconnected(*device);
        GetXRInputRegistry().RemoveProvider(&provider);
        ResetNativeInput();
    }
    // Devices outlive the test's body: the fixture disconnects them.
    XRInputDevice& NewDevice()
    {
        m_Devices.push_back(std::make_unique<XRInputDevice>());
        return *m_Devices.back();
    }
    void Connect(XRInputDevice& device)
    {
        provider.devices.push_back(&device);
        GetXRInputRegistry().DeviceConnected(device);
    }
    TestXRProvider provider;
    std::vector<std::unique_ptr<XRInputDevice>> m_Devices;
};

TEST_F(XRInputTest, LeftHandAxesAndButtonsReachTheLegacyInputManager)
{
    RecordingLegacyInput input;
    XRInputManager manager(input);
    XRInputDevice& left = NewDevice();
    left.name = "Left Controller";
    left.role = 2;
    left.id = 1;
    const float stick[2] = {0.25f, 0.5f};
    const uint8_t pressed = 1;
    AddXRFeature(left, "Primary2DAxis", kXRFeatureAxis2D, stick, sizeof(stick));
    AddXRFeature(left, "PrimaryButton", kXRFeatureButton, &pressed, 1);
    Connect(left);
    GetXRInputRegistry().Update(0);
    ASSERT_EQ(2u, input.axes.size());
    EXPECT_EQ(0, input.axes[0].axis);
    EXPECT_EQ(0.25f, input.axes[0].value);
    EXPECT_EQ(1, input.axes[1].axis);
    EXPECT_EQ(-0.5f, input.axes[1].value);
    const int joystick = input.axes[0].joystick;
    EXPECT_EQ(joystick, input.axes[1].joystick);
    // Joysticks count from 1 here: 0 is the any-joystick. The name is the engine's, which
    // Input.GetJoystickNames reads.
    dynamic_array<core::string> names(kMemTempAlloc);
    GetXRJoystickNames(names);
    ASSERT_LT(size_t(joystick - 1), names.size());
    EXPECT_EQ("Left Controller", names[size_t(joystick - 1)]);
    // Button 2 on its own joystick and on the any-joystick, once.
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{input.JoystickButtonKey(joystick, 2), true}, {input.JoystickButtonKey(0, 2), true}}), input.keys);
    input.keys.clear();
    GetXRInputRegistry().Update(0);
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{input.JoystickButtonKey(joystick, 2), true}}), input.keys);
    // Unloading managed code resets the listeners: the any-joystick summary is sent again.
    GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
    input.keys.clear();
    GetXRInputRegistry().Update(0);
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{input.JoystickButtonKey(joystick, 2), true}, {input.JoystickButtonKey(0, 2), true}}), input.keys);
    // A disconnected controller keeps its number; its name reads empty.
    GetXRInputRegistry().DeviceDisconnected(left);
    GetXRJoystickNames(names);
    EXPECT_EQ("", names[size_t(joystick - 1)]);
    EXPECT_EQ(joystick - 1, GetJoystickIndex("Left Controller"));
}

// The managed side of tracking events: records each call; throws for node type 1 while asked to.
namespace RederEngine::XR
{
class InputTracking : public System::Object
{
    REDER_CLASS(InputTracking, System::Object);
    static void InvokeTrackingEvent(int32_t eventType, int32_t nodeType, uint64_t uniqueID, bool tracked)
    {
        calls.push_back(FormatString("%d %d %llu %d", eventType, nodeType, static_cast<unsigned long long>(uniqueID), tracked ? 1 : 0).c_str());
        if (throwForNode1 && nodeType == 1)
            ThrowNew<System::InvalidOperationException>(Str("not this one"));
    }
    static inline std::vector<std::string> calls;
    static inline bool throwForNode1 = false;
};

REDER_CLASS_BEGIN(InputTracking, "RederEngine.XR", "InputTracking")
    REDER_METHOD(InvokeTrackingEvent);
REDER_CLASS_END()
} // namespace RederEngine::XR

// The managed side of the subsystem manager's teardown: each clear notes how many descriptors the
// engine still held when it came.
namespace RederEngine::Experimental
{
std::vector<std::string> s_TeardownCalls;

class Internal_SubsystemInstances : public System::Object
{
    REDER_CLASS(Internal_SubsystemInstances, System::Object);
    static void Internal_ClearManagedInstances() { s_TeardownCalls.push_back(FormatString("instances %d", int(GetXRSubsystemDescriptors().size())).c_str()); }
};
REDER_CLASS_BEGIN(Internal_SubsystemInstances, "RederEngine.Experimental", "Internal_SubsystemInstances")
    REDER_METHOD(Internal_ClearManagedInstances);
REDER_CLASS_END()

class Internal_SubsystemDescriptors : public System::Object
{
    REDER_CLASS(Internal_SubsystemDescriptors, System::Object);
    static void Internal_ClearManagedDescriptors() { s_TeardownCalls.push_back(FormatString("descriptors %d", int(GetXRSubsystemDescriptors().size())).c_str()); }
};
REDER_CLASS_BEGIN(Internal_SubsystemDescriptors, "RederEngine.Experimental", "Internal_SubsystemDescriptors")
    REDER_METHOD(Internal_ClearManagedDescriptors);
REDER_CLASS_END()
} // namespace RederEngine::Experimental

namespace
{
REDER_ASSEMBLY_BEGIN(RegisterXRModuleDouble)
    REDER_ASSEMBLY_CLASS(RederEngine::XR::InputTracking);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Internal_SubsystemInstances);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Internal_SubsystemDescriptors);
REDER_ASSEMBLY_END()

void StartRuntime()
{
    if (!IsRuntimeInitialized())
        RuntimeInitialize("Reder Root Domain");
}

// The XR module's managed side arrives as a runtime load does: the lookup tables are built again.
void LoadXRModuleDouble()
{
    static ManagedAssemblyTable assemblies;
    if (FindManagedAssembly("RederEngine.XRModule.dll") == nullptr)
        LoadManagedAssembly({"RederEngine.XRModule.dll", RegisterXRModuleDouble});
    assemblies.Open({"RederEngine.XRModule.dll"}, {0});
    SetManagedAssemblyTable(&assemblies);
    GetLookupTableBuildCallbacks().InvokeCallbacks();
}
} // namespace

TEST_F(XRInputTest, TrackingEventsReachScriptsOnceTheyCanTakeThem)
{
    using RederEngine::XR::InputTracking;
    StartRuntime();
    InputTracking::calls.clear();
    XRInputTracking tracking;
    XRInputDevice& head = NewDevice();
    head.name = "Headset";
    head.role = 1;
    head.id = 2;
    const float position[3] = {};
    AddXRFeature(head, "CenterEyePosition", kXRFeatureAxis, position, 4);
    AddXRFeature(head, "CameraPosition", kXRFeatureAxis, position, 4);
    AddXRFeature(head, "RightEyePosition", kXRFeatureAxis, position, 4);
    Connect(head);
    ASSERT_EQ(3u, tracking.GetNodeCount());
    EXPECT_EQ("Headset - Right Eye", std::string(tracking.GetNodeName(0).c_str()));
    EXPECT_EQ("Headset - Center Eye", std::string(tracking.GetNodeName(1).c_str()));
    tracking.Update(1);   // not before scripts can take them: the events wait
    GetGlobalCallbacks().afterLevelLoad.InvokeCallbacks();
    {
        // Without the XR module's assembly the events are dropped, and the missing class said.
        LogCapture capture;
        tracking.Update(1);
        EXPECT_TRUE(capture.HasMessage("Unable to find type [RederEngine.XRModule.dll]RederEngine.XR.InputTracking"));
    }
    EXPECT_TRUE(InputTracking::calls.empty());

    // A tracked device leaving: tracking lost (tracked) before the removal (tracked) of each node.
    // The handler throws for the right eye: that is logged and the rest still go out, in order.
    LoadXRModuleDouble();
    GetXRInputRegistry().DeviceDisconnected(head);
    provider.devices.clear();
    InputTracking::throwForNode1 = true;
    {
        LogCapture capture;
        tracking.Update(1);
        EXPECT_GE(capture.Count(), 2u);
    }
    InputTracking::throwForNode1 = false;
    EXPECT_EQ((std::vector<std::string>{"3 1 2 1", "1 1 2 1", "3 2 2 1", "1 2 2 1", "3 2 2 1", "1 2 2 1"}), InputTracking::calls);

    // Added, then tracked on the same update (no "IsTracked" reads as tracked); then nothing more.
    InputTracking::calls.clear();
    Connect(head);
    tracking.Update(1);
    EXPECT_EQ((std::vector<std::string>{"0 1 2 0", "0 2 2 0", "0 2 2 0", "2 1 2 1", "2 2 2 1", "2 2 2 1"}), InputTracking::calls);
    tracking.Update(1);
    EXPECT_EQ(6u, InputTracking::calls.size()) << "the queue was emptied";
    SetManagedAssemblyTable(nullptr);
}

// At exit the XR layer's teardown tells scripts before its subsystems and descriptors go and after;
// with the scripting runtime down nothing is called.
void TearDownTheXRLayerTwice()
{
    using RederEngine::Experimental::s_TeardownCalls;
    StartRuntime();
    LoadXRModuleDouble();
    BuildSettings* build = NewObject<BuildSettings>();
    build->enabledVRDevices.push_back("Cardboard");
    SetGameManagerByIndex(kManagerBuildSettings, build);
    DescriptorRecord record{"Cardboard", {}};
    RunRuntimeStaticInitialise();
    RegisterXRSubsystemDescriptor(&record);
    RunRuntimeStaticCleanUp();
    std::string running;
    for (const std::string& call : s_TeardownCalls)
        running += (running.empty() ? "" : ", ") + call;
    s_TeardownCalls.clear();
    RunRuntimeStaticInitialise();
    RegisterXRSubsystemDescriptor(&record);
    while (IsRuntimeInitialized())
        RuntimeShutdown();
    RunRuntimeStaticCleanUp();
    std::fprintf(stderr, "running: %s; down: %d", running.c_str(), int(s_TeardownCalls.size()));
    std::exit(0);
}

TEST(XRLoopDeathTest, TeardownTellsScriptsBeforeAndAfterOnlyWhileTheRuntimeRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TearDownTheXRLayerTwice(), testing::ExitedWithCode(0), "running: instances 1, descriptors 0; down: 0");
}

std::vector<std::vector<uint8_t>> s_InputEvents;
void KeepInputEvents(const uint8_t* events, size_t size, uint32_t)
{
    s_InputEvents.emplace_back(events, events + size);
}

TEST_F(XRInputTest, InputSystemDevicesSendChangedStatesAndAnswerCommands)
{
    InitializeNativeInput();
    SetInputEventConsumer(KeepInputEvents);
    s_InputEvents.clear();
    ManualClock clock(1000000000);
    SetClock(&clock);
    XRInputDevice& device = NewDevice();
    device.name = "Tracker \"A\"";
    device.serial = "S1";
    device.id = 3;
    device.role = 4;
    const uint8_t button = 0;
    AddXRFeature(device, "ButtonId0", kXRFeatureButton, &button, 1);
    XRToISXDevice isx(device);
    ASSERT_NE(0, isx.GetInputDeviceID());
    EXPECT_NE(std::string::npos, GetInputDeviceDescription(isx.GetInputDeviceID()).find("\"product\":\"Tracker \\\"A\\\"\""));

    device.state[0] = 1;
    isx.SendStateIfChanged();
    isx.SendStateIfChanged();   // unchanged: nothing more
    EXPECT_EQ(1u, GetQueuedInputEventCount());
    EXPECT_EQ(1, isx.HandleCommand(InputFourCC("SYNC"), nullptr, 0));
    EXPECT_EQ(2u, GetQueuedInputEventCount());

    uint8_t answer[2] = {};
    EXPECT_EQ(-1, isx.HandleCommand(InputFourCC("QRIB"), answer, 2));
    EXPECT_EQ(1, isx.HandleCommand(InputFourCC("QRIB"), answer, 1));
    EXPECT_EQ(1, answer[0]);
    Connect(device);
    EXPECT_EQ(-1, isx.HandleCommand(InputFourCC("NOPE"), answer, 1));
    EXPECT_EQ(1, isx.HandleCommand(InputFourCC("GOOD"), answer, 1));
    FlushInputEvents();
    SetClock(nullptr);
    SetInputEventConsumer(nullptr);
    ShutdownNativeInput();
}

TEST_F(XRInputTest, OneInputSystemDevicePerDeviceAndOnlyWithTheSettingOn)
{
    InitializeNativeInput();
    XRInputToISX listener;
    XRInputDevice device;
    device.id = 4;
    device.serial = "S4";
    for (bool setting : {false, true})
    {
        GetPlayerSettings().enableNativePlatformBackendsForNewInputSystem = setting;
        listener.DeviceConnected(device);
        listener.DeviceConnected(device);
        EXPECT_EQ(setting ? 1u : 0u, listener.GetDeviceCount());
    }
    listener.DeviceDisconnected(device);
    EXPECT_EQ(0u, listener.GetDeviceCount());
    GetPlayerSettings().enableNativePlatformBackendsForNewInputSystem = false;
    ShutdownNativeInput();
}

TEST(VRHapticsTest, HapticCommandsCheckChannelsAndSizes)
{
    VRHapticsProvider provider;
    provider.supportsBuffer = true;
    provider.sampleRate = 1000000000;   // a hostile rate: the impulse buffer stays capped
    VRInputSubsystem subsystem(provider);
    VRInputSubsystem::Device& device = subsystem.devices.emplace_back();
    device.localID = 7;
    device.channels.resize(1);

    struct
    {
        uint32_t channel;
        float amplitude, duration;
    } impulse{0, 0.5f, 10.0f};
    EXPECT_EQ(1, subsystem.SendDeviceCommand(InputFourCC("XHI0"), 7, &impulse, 12));
    EXPECT_EQ(kMaxHapticImpulseSamples, device.channels[0].samples.size());
    EXPECT_EQ(127, device.channels[0].samples[0]);
    impulse.channel = 5;
    EXPECT_EQ(0, subsystem.SendDeviceCommand(InputFourCC("XHI0"), 7, &impulse, 12));

    struct
    {
        uint32_t channel, length;
        uint8_t samples[kHapticSampleBytes];
    } upload{0, 5000, {}};
    upload.samples[0] = 9;
    EXPECT_EQ(1, subsystem.SendDeviceCommand(InputFourCC("XHU0"), 7, &upload, sizeof(upload)));
    EXPECT_EQ(kHapticSampleBytes, device.channels[0].samples.size());
    EXPECT_EQ(0, subsystem.SendDeviceCommand(InputFourCC("XHU0"), 7, &upload, 12));

    uint32_t state[3] = {0, 99, 99};
    EXPECT_EQ(1, subsystem.SendDeviceCommand(InputFourCC("XHS0"), 7, state, 12));
    EXPECT_EQ(kHapticSampleBytes, state[2]);
    EXPECT_EQ(1, subsystem.SendDeviceCommand(InputFourCC("XHST"), 7, nullptr, 0));
    EXPECT_TRUE(device.channels[0].samples.empty());
    EXPECT_EQ(0, subsystem.SendDeviceCommand(InputFourCC("XHS0"), 8, state, 12));
}
} // namespace
