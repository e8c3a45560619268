// Engine modules are reached only through abstract interfaces. Each module stores its one
// implementing object in a process-wide slot at start-up and null at clean-up; callers fetch it
// through the slot's getter and skip the module's work when it is null.
//
// A slot is declared in a header and defined in one .cpp:
//   REDER_DECLARE_MODULE_INTERFACE(IPhysics, GetPhysicsModuleInterface, SetPhysicsModuleInterface)
//   REDER_IMPLEMENT_MODULE_INTERFACE(IPhysics, GetPhysicsModuleInterface, SetPhysicsModuleInterface)
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/MessageId.h"

#define REDER_DECLARE_MODULE_INTERFACE(Interface, Getter, Setter) \
    Interface* Getter();                                          \
    void Setter(Interface* instance);

#define REDER_IMPLEMENT_MODULE_INTERFACE(Interface, Getter, Setter) \
    static Interface* s_##Getter = nullptr;                         \
    Interface* Getter() { return s_##Getter; }                      \
    void Setter(Interface* instance) { s_##Getter = instance; }

class IIMGUI;
class IPhysics;
namespace TextRendering { class ITextRendering; }
class IAnimation;
class ICaptureScreenshot;
class IWind;
class IParticleSystem;
class IPhysics2D;
class IRaycast;
class IAnimationStateNetworkProvider;
class IAssetBundle;
class IAudio;
class IEnlighten;
class IVRDeviceShim;
class IVideo;

REDER_DECLARE_MODULE_INTERFACE(IIMGUI, GetIMGUIInterface, SetIMGUIInterface)
REDER_DECLARE_MODULE_INTERFACE(IPhysics, GetPhysicsModuleInterface, SetPhysicsModuleInterface)
REDER_DECLARE_MODULE_INTERFACE(TextRendering::ITextRendering, GetTextRenderingInterface, SetTextRenderingInterface)
REDER_DECLARE_MODULE_INTERFACE(IAnimation, GetAnimationModuleInterface, SetAnimationModuleInterface)
REDER_DECLARE_MODULE_INTERFACE(ICaptureScreenshot, GetCaptureScreenshotInterface, SetCaptureScreenshotInterface)
REDER_DECLARE_MODULE_INTERFACE(IWind, GetWindInterface, SetWindInterface)
REDER_DECLARE_MODULE_INTERFACE(IParticleSystem, GetParticleSystemInterface, SetParticleSystemInterface)
REDER_DECLARE_MODULE_INTERFACE(IPhysics2D, GetPhysicsManager2D, SetPhysicsManager2D)
REDER_DECLARE_MODULE_INTERFACE(IRaycast, GetRaycastInterface, SetRaycastInterface)
REDER_DECLARE_MODULE_INTERFACE(IAnimationStateNetworkProvider, GetAnimationStateNetworkProvider, SetAnimationStateNetworkProvider)
REDER_DECLARE_MODULE_INTERFACE(IAssetBundle, GetAssetBundleInterface, SetAssetBundleInterface)
REDER_DECLARE_MODULE_INTERFACE(IAudio, GetAudioModuleInterface, SetAudioModuleInterface)
REDER_DECLARE_MODULE_INTERFACE(IEnlighten, GetEnlightenInterface, SetEnlightenInterface)
REDER_DECLARE_MODULE_INTERFACE(IVideo, GetVideoModuleInterface, SetVideoModuleInterface)
class Object;
struct TypeRecord;
// The particle module: the renders wait for its pending updates.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;
    // Waits for the update jobs of every listed particle system.
    virtual void SyncAllJobs() = 0;
};

// The asset-bundle module: asset bundles are destroyed only through it.
class IAssetBundle
{
public:
    virtual ~IAssetBundle() = default;
    // The prefix of every path inside a mounted archive: "archive:/".
    virtual const char* GetArchivePathPrefix() = 0;
    virtual bool IsAssetBundleType(const TypeRecord* type) = 0;
    // Destroys an asset bundle object the module's way.
    virtual void DestroyAssetBundle(Object& bundle) = 0;
    // The scene of a name or path in a loaded scene bundle: its path and the paths of its level
    // and shared-assets files inside the bundle. A module without scene bundles finds none.
    virtual bool ResolveSceneFilePaths(const char*, core::string&, core::string&, core::string&) { return false; }
    // Adds what the named bundles' preload tables need for the objects in ids, then orders ids
    // for loading (scripts only when scriptsOnly).
    virtual void CollectPreloadDependencies(const dynamic_array<core::string>&, dynamic_array<int32_t>&, bool) {}
};

// The VR device (engine/render/lighting/StereoRendering.h defines its interface). None exists in
// the player, so callers skip their VR work; tests install a fake. The slot lives here, inline,
// so that layers below rendering can ask for it too.
inline IVRDeviceShim*& VRDeviceSlot()
{
    static IVRDeviceShim* s_Device = nullptr;
    return s_Device;
}
inline IVRDeviceShim* GetVRDevice() { return VRDeviceSlot(); }
inline void SetVRDevice(IVRDeviceShim* device) { VRDeviceSlot() = device; }

// Built-in messages of the physics, animation and particle modules.
extern MessageId kOnCollisionEnter;
extern MessageId kOnCollisionExit;
extern MessageId kOnCollisionStay;
extern MessageId kOnJointBreak;
extern MessageId kOnDidVelocityChange;
extern MessageId kOnAnimatorMove;
extern MessageId kOnAnimatorMoveBuiltin;
extern MessageId kOnAnimatorIK;
extern MessageId kOnParticleCollision;
extern MessageId kOnParticleTrigger;
extern MessageId kOnParticleSystemStopped;
