#include "engine/web/crash/CrashReport.h"

#include <cstring>
#include "engine/core/version/EngineVersion.h"
#include "engine/scripting/json/JsonTransferWriter.h"

namespace
{
using JsonWriter = JsonTransferWriter;

void Text(JsonWriter& writer, const char* key, const std::string& value)
{
    core::string text(value.data(), value.size(), kMemTempAlloc);
    writer.Transfer(text, key);
}

void Text(JsonWriter& writer, const char* key, const char* value)
{
    core::string text(value, std::strlen(value), kMemTempAlloc);
    writer.Transfer(text, key);
}

void Texts(JsonWriter& writer, const char* key, const std::vector<std::string>& values)
{
    dynamic_array<core::string> texts(kMemTempAlloc);
    for (const std::string& value : values)
        texts.push_back(core::string(value.data(), value.size(), kMemTempAlloc));
    writer.TransferArray(texts, key);
}

void Signed(JsonWriter& writer, const char* key, int32_t value)
{
    writer.Transfer(value, key);
}

void Unsigned(JsonWriter& writer, const char* key, uint32_t value)
{
    writer.Transfer(value, key);
}

void Wide(JsonWriter& writer, const char* key, uint64_t value)
{
    writer.Transfer(value, key);
}

void Flag(JsonWriter& writer, const char* key, bool value)
{
    writer.Transfer(value, key);
}

// An array of records: each element an object whose members the callback writes.
template<class Items, class WriteItem>
void Records(JsonWriter& writer, const char* key, const Items& items, WriteItem writeItem)
{
    writer.BeginValue(0, true);
    for (const auto& item : items)
    {
        writer.BeginValue(0, false);
        writeItem(item);
        writer.EndValue("data");
    }
    writer.EndValue(key);
}

void WriteDevice(JsonWriter& w, const CrashReportDeviceFields& d)
{
    Text(w, "app_build", d.appBuild);
    Text(w, "install_mode", d.installMode);
    Text(w, "install_store", d.installStore);
    Text(w, "name", d.name);
    Text(w, "version", d.version);
    Text(w, "build_guid", d.buildGuid);
    Texts(w, "build_tags", d.buildTags);
    Text(w, "client_report_id", d.clientReportId);
    Wide(w, "client_ts", d.clientTimestamp);
    Text(w, "userid", d.userId);
    Flag(w, "debug_device", d.debugDevice);
    Text(w, "cpu", d.cpu);
    Signed(w, "cpu_count", d.cpuCount);
    Signed(w, "cpu_freq", d.cpuFrequency);
    Unsigned(w, "device_info_flags", d.deviceInfoFlags);
    Text(w, "device_model", d.deviceModel);
    Signed(w, "device_ram", d.deviceRam);
    Text(w, "screen_size", d.screenSize);
    Signed(w, "screen_dpi", d.screenDpi);
    Signed(w, "refresh_rate", d.refreshRate);
    Unsigned(w, "sensor_flags", d.sensorFlags);
    Text(w, "system_language", d.systemLanguage);
    Signed(w, "device_type", 1);
    Signed(w, "device_vram", d.deviceVram);
    Texts(w, "enabled_vr_devices", d.enabledVrDevices);
}

void WriteGraphics(JsonWriter& w, const CrashReportDeviceFields& d)
{
    Unsigned(w, "gpu_api", d.gpuApi);
    Unsigned(w, "gpu_caps", d.gpuCaps);
    Unsigned(w, "gpu_copy_texture_support", d.gpuCopyTextureSupport);
    Signed(w, "gpu_device_id", d.gpuDeviceId);
    Signed(w, "gpu_vendor_id", d.gpuVendorId);
    Text(w, "gpu_driver", d.gpuDriver);
    Signed(w, "gpu_max_cubemap_size", d.gpuMaxCubemapSize);
    Signed(w, "gpu_max_texture_size", d.gpuMaxTextureSize);
    Text(w, "gfx", d.gfx);
    Unsigned(w, "gpu_render_texture_support", d.gpuRenderTextureSupport);
    Unsigned(w, "gpu_shader_caps", d.gpuShaderCaps);
    Signed(w, "gpu_supported_render_target_count", d.gpuSupportedRenderTargetCount);
    Unsigned(w, "gpu_texture_format_support", d.gpuTextureFormatSupport);
    Text(w, "gpu_vendor", d.gpuVendor);
    Text(w, "gpu_version", d.gpuVersion);
}

void WritePlatform(JsonWriter& w, const CrashReportDeviceFields& d)
{
    Flag(w, "is_editor", false);
    Flag(w, "is_fullscreen", d.isFullscreen);
    Flag(w, "is_wsar_remote", d.isWsarRemote);
    Flag(w, "is_ar_app", d.isArApp);
    Text(w, "localprojectid", d.localProjectId);
    Signed(w, "os_family", 0);
    Text(w, "os", d.os);
    Text(w, "platform", "iPhonePlayer");
    Unsigned(w, "platformid", 8);
    Text(w, "appid", d.appId);
    Signed(w, "screen_orientation", d.screenOrientation);
    Text(w, "scripting_backend", "native");
    Wide(w, "sessionid", d.sessionId);
    Text(w, "sdk_ver", GetEngineVersionString());
    Text(w, "sdk_ver_full", GetEngineVersionRevisionTag());
    Text(w, "vr_device_name", d.vrDeviceName);
    Text(w, "vr_device_model", d.vrDeviceModel);
}

void WriteNativeCrash(JsonWriter& w, const CrashReport& r)
{
    w.BeginNamedObject("native_crash");
    Text(w, "signal_name", r.signalName);
    Text(w, "signal_code", r.signalCode);
    Wide(w, "signal_address", r.signalAddress);
    Wide(w, "signal_pc", r.signalPc);
    Records(w, "threads", r.threads, [&w](const CrashReportThread& thread) {
        Unsigned(w, "number", thread.number);
        Text(w, "name", thread.name);
        Flag(w, "crashed", thread.crashed);
        Records(w, "frames", thread.frames, [&w](const CrashReportFrame& frame) {
            Text(w, "image_uuid", frame.imageUuid);
            Text(w, "image_name", frame.imageName);
            Wide(w, "image_base_address", frame.imageBaseAddress);
            Text(w, "pdb_name", frame.pdbName);
            Flag(w, "is_user_image", frame.isUserImage);
            Wide(w, "absolute_pc", frame.absolutePc);
            Wide(w, "relative_pc", frame.relativePc);
            Flag(w, "managed", frame.managed);
            Text(w, "managed_frame_desc", frame.managedFrameDescription);
        });
    });
    w.EndNamedObject();
}
} // namespace

void CrashReport::SetManagedException(const std::string& type, const std::string& message, const std::string& stackTrace)
{
    hasManagedException = true;
    exceptionType = type;
    exceptionMessage = message.substr(0, kMaxMessageLength);
    exceptionStackTrace = stackTrace.substr(0, kMaxStackTraceLength);
}

bool CrashReport::AddThread(CrashReportThread thread)
{
    if (threads.size() >= kMaxThreads)
        return false;
    if (thread.frames.size() > kMaxFramesPerThread)
        thread.frames.resize(kMaxFramesPerThread);
    threads.push_back(std::move(thread));
    return true;
}

const char* InstallModeName(int32_t mode)
{
    static const char* const kNames[] = {"store", "dev_release", "adhoc", "enterprise", "editor"};
    return mode >= 1 && mode <= 5 ? kNames[mode - 1] : "";
}

std::string ReportToJson(const CrashReport& report)
{
    JsonWriter w(0);
    WriteDevice(w, report.device);
    WriteGraphics(w, report.device);
    WritePlatform(w, report.device);
    Unsigned(w, "counter", report.counter);
    if (report.hasManagedException)
    {
        w.BeginNamedObject("managed_exception");
        Text(w, "type", report.exceptionType);
        Text(w, "message", report.exceptionMessage);
        Text(w, "stack_trace", report.exceptionStackTrace);
        w.EndNamedObject();
    }
    if (report.hasNativeCrash)
        WriteNativeCrash(w, report);
    Records(w, "log_messages", report.logMessages, [&w](const LogMessageEntry& entry) {
        Text(w, "message", entry.message);
        Wide(w, "ts", entry.timestamp);
        Unsigned(w, "frame", uint32_t(entry.frameCount));
        Signed(w, "type", entry.type);
    });
    w.BeginValue(0, true);
    for (const auto& [key, value] : report.userMetadata)
    {
        w.BeginValue(0, false);
        Text(w, "key", key);
        Text(w, "value", value);
        w.EndValue("data");
    }
    w.EndValue("user_metadata");
    core::string text(kMemTempAlloc);
    w.OutputToString(text, 0);
    return std::string(text.c_str(), text.size());
}
