#include "engine/analytics/DeviceInfoEvent.h"
#include <cstring>
#include <xxhash.h>
#include "engine/core/appinfo/ApplicationInfo.h"
#include "engine/core/system/HostFacts.h"
#include "engine/core/version/EngineVersion.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/textures/ScreenManager.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/BundleHelpers.h"
#include "engine/player/services/PlayerUtilities.h"

namespace RederEngine
{
namespace Analytics
{
namespace
{
constexpr uint32_t kDeviceInfoHashSeed = 0x8F37154B;


void AddList(rapidjson::Value& object, const char* key, const std::vector<std::string>& list, JsonAllocator& allocator)
{
    if (list.empty())
        return;
    rapidjson::Value array(rapidjson::kArrayType);
    for (const std::string& item : list)
        array.PushBack(JsonText(item, allocator), allocator);
    object.AddMember(rapidjson::StringRef(key), array, allocator);
}

template<class T>
void Add(rapidjson::Value& object, const char* key, T value, JsonAllocator& allocator)
{
    object.AddMember(rapidjson::StringRef(key), rapidjson::Value(value), allocator);
}

AnalyticsSensorHooks s_SensorHooks;

uint32_t Sensors()
{
    uint32_t bits = (1u << 1) | (1u << 2);
    if (HasCapabilityTrue() != 0)
        bits |= 1u << 7;
    if (s_SensorHooks.isGyroAvailable != nullptr && s_SensorHooks.isGyroAvailable())
        bits |= 1u << 0;
    if (s_SensorHooks.capabilityStub != nullptr && s_SensorHooks.capabilityStub() != 0)
        bits |= 1u << 3;
    if (s_SensorHooks.multipleTouchEnabled != nullptr && s_SensorHooks.multipleTouchEnabled())
        bits |= 1u << 4;
    if (IsIPhoneModel())
        bits |= 1u << 5;
    // The generation test the host has: the stylus-capable generations.
    if (HostSupportsStylus() != 0)
        bits |= 1u << 6;
    return bits;
}
bool GraphicsFormatSupported(int32_t format, int32_t usage)
{
    return GetGraphicsCaps().IsFormatSupported(format, usage, 0);
}

GraphicsFlagFacts GraphicsFlagFactsOf(const GraphicsCaps& caps)
{
    GraphicsFlagFacts f;
    f.nativeShadowMap = caps.hasNativeShadowMap;
    f.nativeDepthTexture = caps.hasNativeDepthTexture;
    f.renderToCubemap = caps.hasRenderToCubemap;
    f.textures3D = caps.has3DTexture;
    f.nativeCubeShadowMap = caps.hasNativeCubeShadowMap;
    f.renderTo3D = caps.hasRenderTo3D;
    f.multiSample = caps.hasMultiSample;
    f.sRGBReadWrite = caps.hasSRGBReadWrite;
    f.multipleRenderTargets = caps.maxMRTs > 1;
    f.indices32Bit = caps.has32BitIndexBuffer;
    f.gpuFences = caps.hasGPUFences;
    if (const GraphicsSettings* settings = FindGraphicsSettings())
        f.renderingPath = settings->GetTierSettings(caps.activeTier).renderingPath;
    // Deferred paths (2 legacy, 3 shading) the device cannot run fall back to the forward loop.
    f.forwardRenderLoop = f.renderingPath == 1 || (f.renderingPath == 2 && !caps.hasDeferredLighting) || (f.renderingPath == 3 && !caps.hasDeferredShading);
    if (const RenderSettings* render = FindRenderSettings())
        f.renderSettingsFog = render->GetUseFog();
    f.textureStreaming = caps.hasMipStreaming;
    f.multiSampleTextureArrays = caps.hasMultiSampleTexture2DArray;
    f.nativeQuads = caps.hasNativeQuads;
    f.renderPass = caps.hasRenderPass;
    f.timerQuery = caps.hasTimerQuery;
    f.dynamicResolution = caps.hasDynamicResolution;
    f.mipMapsOnRenderTextures = caps.hasMipMapsOnRenderTextures;
    return f;
}

// The install mode and the graphics device's and screen's facts.
void GatherGraphicsAndScreenFacts(DeviceFacts& facts, ApplicationInfo* application)
{
    if (application != nullptr)
        facts.install_mode = application->GetInstallMode();
    const GraphicsCaps& caps = GetGraphicsCaps();
    facts.gfx_name = caps.rendererString;
    facts.gfx_vendor = caps.vendorString;
    facts.gfx_ver = caps.fixedVersionString;
    facts.gfx_driver = caps.driverVersionString;
    facts.gfx_device_id = caps.rendererID;
    facts.gfx_device_vendor_id = caps.vendorID;
    facts.gfx_shader = uint32_t(GetShaderLevel(caps.shaderCaps));   // the level, not the requirement bits
    facts.vram = uint32_t(caps.videoMemoryMB);
    facts.max_texture_size = caps.maxTextureSize;
    facts.max_cubemap_size = caps.maxCubeMapSize;
    facts.render_target_count = caps.maxMRTs;
    facts.copy_texture_support = uint32_t(caps.copyTextureSupport);
    facts.gfx_tex = TextureFormatBits(&GraphicsFormatSupported);
    facts.gfx_rt = RenderTargetFormatBits(&GraphicsFormatSupported, caps.hasMemorylessRenderTargets);
    facts.gfx_flags = GraphicsFlagBits(GraphicsFlagFactsOf(caps));
    // The two feature flags the report's "flags" carries.
    facts.flags |= (caps.hasInstancedStereo ? 1u << 24 : 0u) | (caps.hasWideColor ? 1u << 25 : 0u);
    if (GfxDevice* device = GetGfxDevice())
        facts.gfx_api = uint32_t(device->GetRenderer());
    if (const ScreenManager* screen = GetScreenManagerPtr())
    {
        const ScreenResolution current = screen->GetCurrentResolution();
        facts.screen = std::to_string(uint32_t(current.width)) + " x " + std::to_string(uint32_t(current.height));
        facts.app_resolution = std::to_string(uint32_t(screen->GetWidth())) + " x " + std::to_string(uint32_t(screen->GetHeight()));
        facts.dpi = uint32_t(int32_t(screen->GetDPI()));
    }
}
} // namespace

const char* InstallModeText(int32_t mode)
{
    static const char* const kTexts[] = {"", "store", "dev_release", "adhoc", "enterprise", "editor"};
    return mode >= 1 && mode <= 5 ? kTexts[mode] : "";
}

const char* InstallStoreText(int32_t mode)
{
    return mode == 1 ? "Apple Store" : "";
}

std::string CutGraphicsVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    size_t at = version.find(driver);
    if (at == std::string::npos || at < 2)
        return version;
    return version.substr(0, at - 1) + version.substr(at + driver.size());
}

const char* LicenseTypeText(bool advanced, bool pro)
{
    if (advanced)
        return pro ? "advanced_pro" : "advanced";
    return pro ? "pro" : "personal";
}

namespace
{
// 7 with both formats, 5 with only the second, 3 with only the first, else 1.
uint32_t PairBits(bool first, bool second)
{
    return first && second ? 7u : second ? 5u : first ? 3u : 1u;
}

// An AR framework among the process's loaded libraries marks the app as an AR app.
bool IsARPluginLoaded()
{
    for (const core::string& name : GetLoadedImageNames())
        if (std::strstr(name.c_str(), "ARKit") != nullptr)
            return true;
    return false;
}

uint32_t Bit(bool set, int bit)
{
    return set ? 1u << bit : 0u;
}
} // namespace

uint32_t TextureFormatBits(FormatSupportTest supported)
{
    auto has = [supported](int32_t format) { return supported(format, 0); };
    return PairBits(has(101), has(113)) | Bit(has(118), 3) | (1u << 4) | Bit(has(124), 5) | Bit(has(136), 6) | Bit(has(52), 7) | Bit(has(48), 8) |
           Bit(has(49), 9);
}

uint32_t RenderTargetFormatBits(FormatSupportTest supported, bool furtherRenderTargetFlag)
{
    auto has = [supported](int32_t format) { return supported(format, 3); };
    return PairBits(has(144), has(145)) | Bit(has(48), 3) | Bit(has(52), 4) | Bit(has(75), 5) | Bit(has(49), 6) | Bit(has(46), 7) |
           Bit(furtherRenderTargetFlag, 8);
}

uint32_t GraphicsFlagBits(const GraphicsFlagFacts& f)
{
    return Bit(f.nativeShadowMap, 0) | Bit(f.nativeDepthTexture, 1) | Bit(f.renderToCubemap, 2) | Bit(f.textures3D, 3) |
           Bit(f.nativeCubeShadowMap, 4) | Bit(f.renderTo3D, 5) | Bit(f.multiSample, 6) | Bit(f.sRGBReadWrite, 7) |
           Bit(f.multipleRenderTargets, 8) | Bit(f.indices32Bit, 9) | Bit(f.gpuFences, 10) | Bit(true, 11) | Bit(f.forwardRenderLoop, 12) |
           Bit(f.renderSettingsFog, 13) | Bit(true, 14) | Bit(f.renderingPath == 2, 15) | Bit(f.textureStreaming, 16) |
           Bit(f.multiSampleTextureArrays, 17) | Bit(f.nativeQuads, 18) | Bit(f.renderPass, 19) | Bit(f.timerQuery, 20) |
           Bit(f.dynamicResolution, 21) | Bit(f.mipMapsOnRenderTextures, 22);
}

void GatherChangeTestFacts(DeviceFacts& facts)
{
    facts.os_ver = std::string(HostSystemName()) + " " + HostSystemVersion();
    // The application holder exists from the run-time start-up walk on; before it the host answers.
    ApplicationInfo* application = GetApplicationInfo();
    facts.app_ver = application != nullptr ? application->GetVersion().c_str() : GetApplicationVersion();
    if (const BuildSettings* build = FindBuildSettings())
        facts.debug_build = build->isDebugBuild;
    facts.ar_plugin_loaded = IsARPluginLoaded();
}

void FillDeviceFacts(DeviceFacts& facts)
{
    ApplicationInfo* application = GetApplicationInfo();
    facts.model = HostDeviceModel();
    facts.device_name = HostDeviceName();
    facts.cpu = GetProcessorTypeName();
    facts.cpu_count = uint32_t(HostProcessorCount());
    facts.ram = uint32_t(HostPhysicalMemoryMB());
    facts.lang = GetLanguageCode(systeminfo::GetSystemLanguage());
    facts.sensors = Sensors();
    facts.app_name = application != nullptr ? application->GetApplicationIdentifier().c_str() : GetApplicationIdentifier();
    facts.flags = (1u << 6) | (1u << 11) | (1u << 30) | (1u << 31);
    if (const BuildSettings* build = FindBuildSettings())
    {
        for (const core::string& device : build->enabledVRDevices)
            facts.vr_devices.emplace_back(device.c_str());
        for (const core::string& tag : build->buildTags)
            facts.build_tags.emplace_back(tag.c_str());
        facts.app_build_ver = build->version.c_str();
        facts.flags |= 1u | (1u << 3);
    }
    // The build settings keep no edition switches (those places are reserved): the base edition.
    facts.license_type = LicenseTypeText(false, false);
    GatherGraphicsAndScreenFacts(facts, application);
}

void GatherDeviceFacts(DeviceFacts& facts)
{
    GatherChangeTestFacts(facts);
    FillDeviceFacts(facts);
}

void FillDeviceInfo(DeviceInfoEvent& event)
{
    FillDeviceFacts(event.m_Facts);
}

uint32_t DeviceInfoHash(const DeviceFacts& facts, const std::string& engineVersion)
{
    std::string summary = facts.os_ver + facts.app_ver + engineVersion + (facts.debug_build ? "1" : "0") + facts.vr_device_name + facts.vr_device_model;
    return XXH32(summary.data(), summary.size(), kDeviceInfoHashSeed);
}

DeviceInfoEvent::DeviceInfoEvent() : BaseAnalyticsEvent("deviceInfo", 2)
{
    GatherChangeTestFacts(m_Facts);
    m_Hash = DeviceInfoHash(m_Facts, GetEngineVersionString());
}

DeviceInfoEvent::DeviceInfoEvent(const DeviceFacts& facts) : BaseAnalyticsEvent("deviceInfo", 2), m_Facts(facts)
{
    m_Hash = DeviceInfoHash(m_Facts, GetEngineVersionString());
}

DeviceInfoEvent::DeviceInfoEvent(std::string adsId, bool tracking) : BaseAnalyticsEvent("deviceInfo", 2), m_AdsId(std::move(adsId)), m_AdsTracking(tracking)
{
}

void DeviceInfoEvent::Write(rapidjson::Value& object, JsonAllocator& allocator)
{
    BaseAnalyticsEvent::Write(object, allocator);
    if (!m_AdsId.empty())
    {
        AddJsonText(object, "adsid", m_AdsId, allocator);
        Add(object, "ads_tracking", m_AdsTracking, allocator);
        return;
    }
    const DeviceFacts& f = m_Facts;
    AddJsonText(object, "os_ver", f.os_ver, allocator);
    AddJsonText(object, "app_ver", f.app_ver, allocator);
    Add(object, "debug_build", f.debug_build, allocator);
    if (!f.vr_device_name.empty())
        AddJsonText(object, "vr_device_name", f.vr_device_name, allocator);
    if (!f.vr_device_model.empty())
        AddJsonText(object, "vr_device_model", f.vr_device_model, allocator);
    AddList(object, "vr_devices", f.vr_devices, allocator);
    AddList(object, "build_tags", f.build_tags, allocator);
    if (f.ar_plugin_loaded)
        Add(object, "ar_plugin_loaded", true, allocator);
    Add(object, "device_info_hash", m_Hash, allocator);
    AddJsonText(object, "model", f.model, allocator);
    AddJsonText(object, "device_name", f.device_name, allocator);
    AddJsonText(object, "cpu", f.cpu, allocator);
    Add(object, "cpu_count", f.cpu_count, allocator);
    Add(object, "cpu_freq", 0u, allocator);
    Add(object, "ram", f.ram, allocator);
    Add(object, "vram", f.vram, allocator);
    AddJsonText(object, "screen", f.screen, allocator);
    AddJsonText(object, "app_resolution", f.app_resolution, allocator);
    Add(object, "dpi", f.dpi, allocator);
    AddJsonText(object, "lang", f.lang, allocator);
    Add(object, "sensors", f.sensors, allocator);
    Add(object, "flags", f.flags, allocator);
    AddJsonText(object, "app_name", f.app_name, allocator);
    AddJsonText(object, "app_install_mode", InstallModeText(f.install_mode), allocator);
    AddJsonText(object, "app_install_store", InstallStoreText(f.install_mode), allocator);
    AddJsonText(object, "app_build_ver", f.app_build_ver, allocator);
    AddJsonText(object, "license_type", f.license_type, allocator);
    Add(object, "gfx_device_id", f.gfx_device_id, allocator);
    Add(object, "gfx_device_vendor_id", f.gfx_device_vendor_id, allocator);
    AddJsonText(object, "gfx_name", f.gfx_name, allocator);
    AddJsonText(object, "gfx_vendor", f.gfx_vendor, allocator);
    AddJsonText(object, "gfx_ver", CutGraphicsVersion(f.gfx_ver, f.gfx_driver), allocator);
    AddJsonText(object, "gfx_driver", f.gfx_driver, allocator);
    Add(object, "gfx_shader", f.gfx_shader, allocator);
    Add(object, "gfx_api", f.gfx_api, allocator);
    Add(object, "gfx_tex", f.gfx_tex, allocator);
    Add(object, "gfx_rt", f.gfx_rt, allocator);
    Add(object, "gfx_flags", f.gfx_flags, allocator);
    Add(object, "max_texture_size", f.max_texture_size, allocator);
    Add(object, "copy_texture_support", f.copy_texture_support, allocator);
    Add(object, "max_cubemap_size", f.max_cubemap_size, allocator);
    Add(object, "render_target_count", f.render_target_count, allocator);
}

XRDeviceInfoEvent::XRDeviceInfoEvent(const DeviceFacts& facts)
    : BaseAnalyticsEvent("xrDeviceInfo", 2), m_Facts(facts)
{
}

void XRDeviceInfoEvent::Write(rapidjson::Value& object, JsonAllocator& allocator)
{
    BaseAnalyticsEvent::Write(object, allocator);
    // Without a device every figure keeps its "none" value and is left out.
    const DeviceFacts& f = m_Facts;
    if (!f.vr_device_name.empty())
        AddJsonText(object, "xr_device_name", f.vr_device_name, allocator);
    if (!f.vr_device_model.empty())
        AddJsonText(object, "xr_device_model", f.vr_device_model, allocator);
    if (f.vr_refresh_rate != 0.0f)
        Add(object, "vr_refresh_rate", f.vr_refresh_rate, allocator);
    if (f.vr_render_scale != 0.0f)
        Add(object, "vr_render_scale", f.vr_render_scale, allocator);
    if (f.vr_aspectratio >= 0.0f)
        Add(object, "vr_aspectratio", f.vr_aspectratio, allocator);
    if (f.vr_field_of_view != 0.0f)
        Add(object, "vr_field_of_view", f.vr_field_of_view, allocator);
    if (f.vr_user_device_ipd != 0.0f)
        Add(object, "vr_user_device_ipd", f.vr_user_device_ipd, allocator);
    if (f.vr_device_mirror_mode != -1)
        Add(object, "vr_device_mirror_mode", f.vr_device_mirror_mode, allocator);
}

uint32_t CheckDeviceSummary(DeviceSummary& summary, DeviceInfoEvent& event, const std::string& engineVersion, uint32_t storedHash,
                            bool compareAppVersion)
{
    const DeviceFacts& facts = event.GetFacts();
    bool changed = summary.os_ver != facts.os_ver || summary.engine_ver != engineVersion || summary.debug_build != facts.debug_build ||
                   (compareAppVersion && summary.app_ver != facts.app_ver);
    summary.os_ver = facts.os_ver;
    summary.app_ver = facts.app_ver;
    summary.engine_ver = engineVersion;
    summary.debug_build = facts.debug_build;
    if (!changed || event.GetHash() == storedHash)
        return storedHash;
    FillDeviceInfo(event);
    return event.GetHash();
}

void SetAnalyticsSensorHooks(const AnalyticsSensorHooks& hooks)
{
    s_SensorHooks = hooks;
}
} // namespace Analytics
} // namespace RederEngine
