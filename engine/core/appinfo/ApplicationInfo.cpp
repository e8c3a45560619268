#include "engine/core/appinfo/ApplicationInfo.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/system/HostFacts.h"

static RuntimeStatic<ApplicationInfo> s_ApplicationInfo(kMemManager);

ApplicationInfo* GetApplicationInfo()
{
    return s_ApplicationInfo.Get();
}

ApplicationInfo::ApplicationInfo()
    : bundleIdentifier(kMemString), bundleVersion(kMemString), shortVersion(kMemString), installerName(kMemString), installMode(kInstallModeUnknown)
{
}

namespace
{
template<typename Answer>
core::string& FillOnce(core::string& field, Answer answer)
{
    if (field.empty())
        field = answer();
    return field;
}
} // namespace

core::string ApplicationInfo::GetApplicationIdentifier()
{
    return FillOnce(bundleIdentifier, [] { return ::GetApplicationIdentifier().c_str(); });
}

core::string ApplicationInfo::GetBuild()
{
    return FillOnce(bundleVersion, [] { return GetApplicationBuild().c_str(); });
}

core::string ApplicationInfo::GetVersion()
{
    return FillOnce(shortVersion, [] { return GetApplicationVersion().c_str(); });
}

core::string ApplicationInfo::GetInstallerName()
{
    return FillOnce(installerName, [] { return ::GetInstallerName(); });
}

int32_t ApplicationInfo::GetInstallMode()
{
    if (installMode == kInstallModeUnknown)
        installMode = HostInstallMode();
    return installMode;
}
