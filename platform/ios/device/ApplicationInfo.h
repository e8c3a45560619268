// The application's facts: identifier, build and version from the bundle's "Info.txt" (key=value
// lines that reder-make-bundle writes), and how it was installed, from the provisioning profile
// "embedded.mobileprovision" beside it. Each is read once, on first use.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// 1 "store", 2 "dev_release", 3 "adhoc", 4 "enterprise".
enum InstallMode : int32_t
{
    kInstallModeUnknown = 0,
    kInstallModeStore = 1,
    kInstallModeDevRelease = 2,
    kInstallModeAdHoc = 3,
    kInstallModeEnterprise = 4,
};

using InfoEntries = std::vector<std::pair<std::string, std::string>>;

// "key=value" lines; blank lines and lines starting with '#' are skipped, as are lines without '='.
InfoEntries ParseInfoText(std::string_view text);
// Null when the key is absent.
const std::string* FindInfoValue(const InfoEntries& entries, std::string_view key);

// The install mode a provisioning profile's text gives: the property list between "<plist" and
// "</plist>" is read for "ProvisionsAllDevices", "ProvisionedDevices" and the entitlement
// "get-task-allow". A text without a property list gives the store mode.
InstallMode InstallModeOfProfileText(std::string_view text);

// The bundle's "Info.txt", read once from the host's bundle folder.
const InfoEntries& GetApplicationInfoEntries();
// Null when the bundle's Info.txt does not hold the key.
const char* ReadInfoValue(const char* key);
// "UILaunchStoryboardName" as a C string, null when missing; looked up once, a missing key too.
const char* ReadLaunchStoryboardName();
// "CFBundleIdentifier"; empty when missing.
const std::string& GetApplicationIdentifier();
// "CFBundleVersion".
const std::string& GetApplicationBuild();
// "CFBundleShortVersionString", else the build.
const std::string& GetApplicationVersion();
InstallMode GetInstallMode();
// "Apple Store" for the store mode, else empty.
const char* GetInstallerName();
// The install mode as the engine's application holder stores it.
int32_t HostInstallMode();
