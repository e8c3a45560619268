// The application's identity texts and install mode, cached for analytics and the application
// scripting calls. The host's queries fill each field on first use: an empty text means "not yet
// asked", install mode 0 "not yet determined". A lazily created global, without a lock: the
// thread that asks first fills a field.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

enum ApplicationInstallMode : int32_t
{
    kInstallModeUnknown = 0,
    kInstallModeStore = 1,
    kInstallModeDevelopment = 2,
    kInstallModeAdHoc = 3,
    kInstallModeEnterprise = 4,
};

struct ApplicationInfo
{
    ApplicationInfo();

    // Each asks the host while its field is empty (install mode: while 0) and returns a copy.
    core::string GetApplicationIdentifier();
    core::string GetBuild();
    core::string GetVersion();
    core::string GetInstallerName();
    int32_t GetInstallMode();

    core::string bundleIdentifier;
    core::string bundleVersion;
    core::string shortVersion;  // falls back to the bundle version
    core::string installerName; // "Apple Store" or empty
    int32_t installMode;
};

// Null before the run-time start-up walk and after the clean-up walk.
ApplicationInfo* GetApplicationInfo();
