#include "engine/analytics/RederConnectSettings.h"
#include <memory>
#include "engine/analytics/AnalyticsSessionService.h"
#include "engine/analytics/AnalyticsTime.h"
#include "engine/analytics/DeviceInfoEvent.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerSettings.h"

namespace
{
std::unique_ptr<RederConnectSettings> g_Settings;
AnalyticsProjectFacts g_ProjectFacts;
} // namespace

const RederConnectSettings* GetRederConnectSettings()
{
    return g_Settings.get();
}

bool HasRederConnectSettings()
{
    return g_Settings != nullptr;
}

void SetRederConnectSettings(const RederConnectSettings* settings)
{
    g_Settings = settings ? std::make_unique<RederConnectSettings>(*settings) : nullptr;
}

const AnalyticsProjectFacts& GetAnalyticsProjectFacts()
{
    return g_ProjectFacts;
}

void SetAnalyticsProjectFacts(const AnalyticsProjectFacts& facts)
{
    g_ProjectFacts = facts;
}

void ConfigureCrashReportingFromConnectSettings(CrashReportingService& service)
{
    const RederConnectSettings* settings = GetRederConnectSettings();
    if (!settings)
        return;
    service.Configure(settings->crashReporting, g_ProjectFacts.cloudProjectId);
}

AnalyticsProjectFacts ReadAnalyticsProjectFacts()
{
    AnalyticsProjectFacts facts;
    if (const PlayerSettings* player = FindPlayerSettings())
    {
        facts.cloudProjectId = player->cloudProjectId.c_str();
        for (int i = 0; i < 4; ++i)
            facts.productGuid[i] = player->productGUID.data[i];
    }
    if (const BuildSettings* build = FindBuildSettings())
    {
        facts.buildGuid = WordsToHex(build->buildGUID.data);
        facts.developmentBuild = build->isDebugBuild;
    }
    facts.interactive = InInteractiveMode();
    return facts;
}

void FillAnalyticsCrashReportFields(CrashReportDeviceFields& fields)
{
    RederEngine::Analytics::DeviceFacts device;
    RederEngine::Analytics::GatherDeviceFacts(device);
    if (AnalyticsSessionService* sessions = GetAnalyticsSessionService())
    {
        fields.userId = sessions->GetUserId();
        fields.sessionId = sessions->GetSessionId();
    }
    fields.clientTimestamp = CurrentTimeMilliseconds();
    fields.debugDevice = g_ProjectFacts.developmentBuild;
    fields.cpu = device.cpu;
    fields.cpuCount = int32_t(device.cpu_count);
    fields.deviceInfoFlags = device.flags;
    fields.deviceModel = device.model;
    fields.deviceRam = int32_t(device.ram);
    fields.screenDpi = int32_t(device.dpi);
    fields.sensorFlags = device.sensors;
    fields.systemLanguage = device.lang;
    fields.enabledVrDevices = device.vr_devices;
    fields.buildTags = device.build_tags;
    fields.buildGuid = g_ProjectFacts.buildGuid;
    fields.localProjectId = WordsToHex(g_ProjectFacts.productGuid);
    fields.appId = g_ProjectFacts.cloudProjectId;
}
