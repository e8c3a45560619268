// The "deviceInfo" event: the device, build and graphics facts, sent only when the short hash of
// the main facts changed since the last report; also the advertising-identifier form. And the
// "xrDeviceInfo" event, which without an extended-reality device carries only its time fields.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/analytics/AnalyticsEvents.h"

namespace RederEngine
{
namespace Analytics
{
// Every fact of the report; missing sources leave these defaults.
struct DeviceFacts
{
    std::string os_ver;
    std::string app_ver;
    bool debug_build = false;
    std::string vr_device_name;
    std::string vr_device_model;
    std::vector<std::string> vr_devices;
    // The active extended-reality device's figures: this system has no device interface, so only
    // a facts source sets them; an aspect ratio of -1 and a mirror mode of -1 mean no device.
    float vr_refresh_rate = 0.0f;
    float vr_render_scale = 0.0f;
    float vr_aspectratio = -1.0f;
    float vr_field_of_view = 0.0f;
    float vr_user_device_ipd = 0.0f;
    int32_t vr_device_mirror_mode = -1;
    std::vector<std::string> build_tags;
    bool ar_plugin_loaded = false;
    std::string model;
    std::string device_name;
    std::string cpu = "UNKNOWN";
    uint32_t cpu_count = 0;
    uint32_t ram = 0;
    uint32_t vram = 0;
    std::string screen;
    std::string app_resolution;
    uint32_t dpi = 0;
    std::string lang;
    uint32_t sensors = 0;
    uint32_t flags = 0;
    std::string app_name;
    int32_t install_mode = 0;
    std::string app_build_ver;
    std::string license_type;
    int32_t gfx_device_id = 0;
    int32_t gfx_device_vendor_id = 0;
    std::string gfx_name;
    std::string gfx_vendor;
    std::string gfx_ver;
    std::string gfx_driver;
    uint32_t gfx_shader = 0;
    uint32_t gfx_api = 0;
    uint32_t gfx_tex = 0;
    uint32_t gfx_rt = 0;
    uint32_t gfx_flags = 0;
    int32_t max_texture_size = 0;
    uint32_t copy_texture_support = 0;
    int32_t max_cubemap_size = 0;
    int32_t render_target_count = 0;
};

// "store", "dev_release", "adhoc", "enterprise", "editor" for 1-5, else empty.
const char* InstallModeText(int32_t mode);
// "Apple Store" for mode 1, else empty.
const char* InstallStoreText(int32_t mode);
// The version text without the driver text and the character before it, when the driver text
// stands at position 2 or later.
std::string CutGraphicsVersion(const std::string& version, const std::string& driver);
const char* LicenseTypeText(bool advanced, bool pro);
// "gfx_tex" and "gfx_rt" from the graphics format test (format number, usage): texture use 0 and
// render-target use 3 of fixed formats; the render-target bit 8 comes from the caller.
typedef bool (*FormatSupportTest)(int32_t format, int32_t usage);
uint32_t TextureFormatBits(FormatSupportTest supported);
uint32_t RenderTargetFormatBits(FormatSupportTest supported, bool furtherRenderTargetFlag);

// The sources of "gfx_flags", one bit each at the position noted; bit 11 is always set and bits
// 14 and 15 carry the rendering path (3 for path 2, else 1).
struct GraphicsFlagFacts
{
    bool nativeShadowMap = false;          // 0
    bool nativeDepthTexture = false;       // 1
    bool renderToCubemap = false;          // 2
    bool textures3D = false;               // 3
    bool nativeCubeShadowMap = false;      // 4
    bool renderTo3D = false;               // 5
    bool multiSample = false;              // 6
    bool sRGBReadWrite = false;            // 7
    bool multipleRenderTargets = false;    // 8
    bool indices32Bit = false;             // 9
    bool gpuFences = false;                // 10
    bool forwardRenderLoop = false;        // 12: the active path renders with the forward loop
    bool renderSettingsFog = false;        // 13: the scene's render settings have fog on
    int32_t renderingPath = 0;             // 14, 15
    bool textureStreaming = false;         // 16
    bool multiSampleTextureArrays = false; // 17
    bool nativeQuads = false;              // 18
    bool renderPass = false;               // 19
    bool timerQuery = false;               // 20
    bool dynamicResolution = false;        // 21
    bool mipMapsOnRenderTextures = false;  // 22
};
uint32_t GraphicsFlagBits(const GraphicsFlagFacts& facts);

// The facts of this device, build, graphics device, screen and host (the host's device profile
// answers the device ones): the change test's few, then the rest.
void GatherChangeTestFacts(DeviceFacts& facts);
void FillDeviceFacts(DeviceFacts& facts);
void GatherDeviceFacts(DeviceFacts& facts);

// The host input's answers for three "sensors" bits, filled by the host at start-up: bit 0 the
// gyroscope, bit 3 the capability stub, bit 4 multiple touch. Null entries answer 0.
struct AnalyticsSensorHooks
{
    bool (*isGyroAvailable)() = nullptr;
    int (*capabilityStub)() = nullptr;
    bool (*multipleTouchEnabled)() = nullptr;   // bit 4: multiple touch on the game view
};
void SetAnalyticsSensorHooks(const AnalyticsSensorHooks& hooks);

// The change test's record of the last report.
struct DeviceSummary
{
    std::string os_ver;
    std::string app_ver;
    std::string engine_ver;
    bool debug_build = false;
};

class DeviceInfoEvent : public BaseAnalyticsEvent
{
public:
    // Only the change test's facts; FillDeviceInfo gathers the rest when the test asks for them.
    DeviceInfoEvent();
    explicit DeviceInfoEvent(const DeviceFacts& facts);
    DeviceInfoEvent(std::string adsId, bool tracking);
    void Write(rapidjson::Value& object, JsonAllocator& allocator) override;

    uint32_t GetHash() const { return m_Hash; }
    const DeviceFacts& GetFacts() const { return m_Facts; }

private:
    friend void FillDeviceInfo(DeviceInfoEvent& event);
    DeviceFacts m_Facts;
    uint32_t m_Hash = 0;
    std::string m_AdsId;
    bool m_AdsTracking = false;
};

class XRDeviceInfoEvent : public BaseAnalyticsEvent
{
public:
    explicit XRDeviceInfoEvent(const DeviceFacts& facts);
    void Write(rapidjson::Value& object, JsonAllocator& allocator) override;

private:
    DeviceFacts m_Facts;
};

// xxHash32 (seed 0x8F37154B) of os_ver, app_ver, the engine version, 0/1 and the VR name and model.
uint32_t DeviceInfoHash(const DeviceFacts& facts, const std::string& engineVersion);
// Every fact the event's constructor left out.
void FillDeviceInfo(DeviceInfoEvent& event);
// The hash to store: the stored one when the summary shows no change, else the event's, once
// FillDeviceInfo has completed it.
uint32_t CheckDeviceSummary(DeviceSummary& summary, DeviceInfoEvent& event, const std::string& engineVersion, uint32_t storedHash,
                            bool compareAppVersion);
} // namespace Analytics
} // namespace RederEngine
