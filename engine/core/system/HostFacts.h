// What the engine asks the host about the machine it runs on and the build it runs. The host
// (platform/) defines these; a test that needs other answers uses the host's overrides or defines
// its own. Texts are UTF-8, owned by the host and stay valid for the life of the process.
#pragma once
#include <cstdint>
#include <string>

// Physical memory in megabytes (bytes >> 20).
int64_t HostPhysicalMemoryMB();
// Processor cores, read once and cached.
int HostProcessorCount();
// The device identifier text (36 characters, UUID form); never null.
const char* HostDeviceIdentifier();

// The machine model ("iPhone10,3"), the user-visible device name, the system name and version.
const char* HostDeviceModel();
const char* HostDeviceName();
const char* HostSystemName();
const char* HostSystemVersion();
// The user's first language tag ("en-GB"); null when there is none.
const char* HostSystemLanguage();
// The engine's language value of the user's first language (42 when unknown).
namespace systeminfo
{
int32_t GetSystemLanguage();
}
// The local architecture's name, "UNKNOWN" when the system gives none.
std::string GetProcessorTypeName();
// major * 10000 + minor * 100 + patch of the system version.
int32_t GetOSVersionNumber();
// Whether the machine model begins with "iPhone".
bool IsIPhoneModel();
// 1: a capability every device of the platform has.
int HasCapabilityTrue();
// The bundle's "CFBundleIdentifier", and "CFBundleShortVersionString" else "CFBundleVersion";
// empty when the bundle's Info.txt lacks them.
const std::string& GetApplicationIdentifier();
const std::string& GetApplicationVersion();
// "CFBundleVersion"; the installer ("Apple Store" for a store installation, else empty); the
// install mode, 1 store, 2 development, 3 ad hoc, 4 enterprise.
const std::string& GetApplicationBuild();
const char* GetInstallerName();
int32_t HostInstallMode();
// The display's maximum frame rate.
int32_t HostMaxFramesPerSecond();

// The device generation of the model and what depends on it.
int32_t HostDeviceGeneration();
float HostScreenDpi();
int HostSupportsUpsideDown();
// Bit (1 << code) for each interface orientation code 1-4 the device shows.
int HostOrientationMask();
int HostSupportsStylus();

// Whether an exception that escapes a managed call ends the process.
bool HostAbortOnScriptException();
