#include "engine/core/appinfo/ApplicationInfo.h"
#include "engine/core/startup/RuntimeStaticPointer.h"

static RuntimeStatic<ApplicationInfo> s_ApplicationInfo(kMemManager);

ApplicationInfo* GetApplicationInfo()
{
    return s_ApplicationInfo.Get();
}

ApplicationInfo::ApplicationInfo()
    : bundleIdentifier(kMemString), bundleVersion(kMemString), shortVersion(kMemString), installerName(kMemString), installMode(kInstallModeUnknown)
{
}
