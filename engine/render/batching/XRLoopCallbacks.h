// The XR layer's hold on the frame: nine callback lists that run at fixed points of every player
// loop (empty in this player except for the XR input registry's two entries), the native plug-in
// table through which an XR plug-in would register subsystem descriptors, and the VR device
// accessor, which nothing here ever sets.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/string/CoreString.h"

struct XRLoopCallbacks
{
    // Installs the XR player-loop steps and frame hooks and joins the engine's pause list.
    XRLoopCallbacks();
    ~XRLoopCallbacks();
    XRLoopCallbacks(const XRLoopCallbacks&) = delete;
    XRLoopCallbacks& operator=(const XRLoopCallbacks&) = delete;

    CallbackArray<> earlyUpdatePre;
    CallbackArray<> earlyUpdate;
    CallbackArray<> update;
    CallbackArray<> fixedUpdate;
    CallbackArray<> frameStarted;
    CallbackArray<> endOfFrame;
    CallbackArray<> postPresent;
    CallbackArray<bool> pauseChanged;
    CallbackArray<> frameStartedAfterSync;
};

// Made on first use (run-time initialisation makes it ahead of the other XR objects).
XRLoopCallbacks& GetXRLoopCallbacks();

// The player-loop steps and hooks.
void XREarlyUpdate();
void XRUpdate();
void XRFixedUpdate();
// After-sync entries run first, once the render thread has caught up with the frame.
void XRFrameStarted();
void XREndOfFrame();
void XRPostPresent();

// A subsystem descriptor an XR plug-in registers: an 856-byte record led by a pointer to its
// zero-terminated identifier.
inline constexpr size_t kXRSubsystemDescriptorSize = 856;
struct XRSubsystemDescriptor
{
    core::string id;
    uint8_t record[kXRSubsystemDescriptorSize];
};

// Kept when its identifier is one of the build's enabled VR devices (ignoring ASCII case); one of
// the same identifier is replaced.
void RegisterXRSubsystemDescriptor(const void* record);
const std::vector<XRSubsystemDescriptor>& GetXRSubsystemDescriptors();
void ClearXRSubsystemDescriptors();

// The plug-in table, in its fixed order.
struct XRSubsystemPluginInterface
{
    void (*RegisterDescriptor)(const void* record);
    void* (*QueryVRDevice)();
    void (*PassToVRDevice)(void* argument);
};
inline constexpr uint64_t kXRSubsystemInterfaceHigh = 0x3c1feeff22f14e65ull;
inline constexpr uint64_t kXRSubsystemInterfaceLow = 0x80ccba4f19682df3ull;
