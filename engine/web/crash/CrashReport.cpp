#include "engine/web/crash/CrashReport.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "engine/core/version/EngineVersion.h"

namespace
{
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void Text(JsonWriter& writer, const char* key, const std::string& value)
{
    writer.Key(key);
    writer.String(value.data(), rapidjson::SizeType(value.size()));
}

void Text(JsonWriter& writer, const char* key, const char* value)
{
    writer.Key(key);
    writer.String(value);
}

void Texts(JsonWriter& writer, const char* key, const std::vector<std::string>& values)
{
    writer.Key(key);
    writer.StartArray();
    for (const std::string& value : values)
        writer.String(value.data(), rapidjson::SizeType(value.size()));
    writer.EndArray();
}

void Signed(JsonWriter& writer, const char* key, int32_t value)
{
    writer.Key(key);
    writer.Int(value);
}

void Unsigned(JsonWriter& writer, const char* key, uint32_t value)
{
    writer.Key(key);
    writer.Uint(value);
}

void Wide(JsonWriter& writer, const char* key, uint64_t value)
{
    writer.Key(key);
    writer.Uint64(value);
}

void Flag(JsonWriter& writer, const char* key, bool value)
{
    writer.Key(key);
    writer.Bool(value);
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
    w.Key("native_crash");
    w.StartObject();
    Text(w, "signal_name", r.signalName);
    Text(w, "signal_code", r.signalCode);
    Wide(w, "signal_address", r.signalAddress);
    Wide(w, "signal_pc", r.signalPc);
    w.Key("threads");
    w.StartArray();
    for (const CrashReportThread& thread : r.threads)
    {
        w.StartObject();
        Unsigned(w, "number", thread.number);
        Text(w, "name", thread.name);
        Flag(w, "crashed", thread.crashed);
        w.Key("frames");
        w.StartArray();
        for (const CrashReportFrame& frame : thread.frames)
        {
            w.StartObject();
            Text(w, "image_uuid", frame.imageUuid);
            Text(w, "image_name", frame.imageName);
            Wide(w, "image_base_address", frame.imageBaseAddress);
            Text(w, "pdb_name", frame.pdbName);
            Flag(w, "is_user_image", frame.isUserImage);
            Wide(w, "absolute_pc", frame.absolutePc);
            Wide(w, "relative_pc", frame.relativePc);
            Flag(w, "managed", frame.managed);
            Text(w, "managed_frame_desc", frame.managedFrameDescription);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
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
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    WriteDevice(w, report.device);
    WriteGraphics(w, report.device);
    WritePlatform(w, report.device);
    Unsigned(w, "counter", report.counter);
    if (report.hasManagedException)
    {
        w.Key("managed_exception");
        w.StartObject();
        Text(w, "type", report.exceptionType);
        Text(w, "message", report.exceptionMessage);
        Text(w, "stack_trace", report.exceptionStackTrace);
        w.EndObject();
    }
    if (report.hasNativeCrash)
        WriteNativeCrash(w, report);
    w.Key("log_messages");
    w.StartArray();
    for (const LogMessageEntry& entry : report.logMessages)
    {
        w.StartObject();
        Text(w, "message", entry.message);
        Wide(w, "ts", entry.timestamp);
        Unsigned(w, "frame", uint32_t(entry.frameCount));
        Signed(w, "type", entry.type);
        w.EndObject();
    }
    w.EndArray();
    w.Key("user_metadata");
    w.StartArray();
    for (const auto& [key, value] : report.userMetadata)
    {
        w.StartObject();
        Text(w, "key", key);
        Text(w, "value", value);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}
