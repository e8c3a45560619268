#include "engine/analytics/RederConnectSettings.h"
#include <memory>
#include "engine/analytics/AnalyticsSessionService.h"
#include "engine/analytics/AnalyticsTime.h"
#include "engine/analytics/DeviceInfoEvent.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerSettings.h"
#include "engine/textures/ScreenManager.h"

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
    // The graphics facts of the moment: no device yet at module start, so API 0 there.
    RederEngine::Analytics::DeviceFacts device;
    RederEngine::Analytics::GatherDeviceFacts(device);
    service.SetGraphicsFacts(device.gfx_api, device.gfx_flags);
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
    fields.screenSize = device.screen;
    if (const ScreenManager* screen = GetScreenManagerPtr())
    {
        fields.refreshRate = screen->GetCurrentResolution().refreshRate;
        fields.isFullscreen = screen->IsFullScreen();
        fields.screenOrientation = screen->GetScreenOrientation();
    }
    fields.gpuCopyTextureSupport = device.copy_texture_support;
    fields.gpuDeviceId = device.gfx_device_id;
    fields.gpuVendorId = device.gfx_device_vendor_id;
    fields.gpuDriver = device.gfx_driver;
    fields.gpuMaxCubemapSize = device.max_cubemap_size;
    fields.gpuMaxTextureSize = device.max_texture_size;
    fields.gfx = device.gfx_name;
    fields.gpuRenderTextureSupport = device.gfx_rt;
    fields.gpuShaderCaps = uint32_t(GetGraphicsCaps().shaderCaps);
    fields.gpuSupportedRenderTargetCount = device.render_target_count;
    fields.gpuTextureFormatSupport = device.gfx_tex;
    fields.gpuVendor = device.gfx_vendor;
    fields.gpuVersion = device.gfx_ver;
    if (const PlayerSettings* player = FindPlayerSettings())
        fields.isWsarRemote = player->isWsaHolographicRemotingEnabled;
}
