// One diagnostics report: the device and build facts of the run, how often it happened, an
// optional managed exception, an optional native crash of the previous run, the recent log
// messages and user metadata. Written as one JSON object in a fixed member order.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CrashReportDeviceFields
{
    std::string appBuild, installMode, installStore, name, version, buildGuid;
    std::vector<std::string> buildTags;
    std::string clientReportId;
    uint64_t clientTimestamp = 0;
    std::string userId;
    bool debugDevice = false;
    std::string cpu;
    int32_t cpuCount = 0, cpuFrequency = 0;
    uint32_t deviceInfoFlags = 0;
    std::string deviceModel;
    int32_t deviceRam = 0;
    std::string screenSize;
    int32_t screenDpi = 0, refreshRate = 0;
    uint32_t sensorFlags = 0;
    std::string systemLanguage;
    int32_t deviceVram = 0;
    std::vector<std::string> enabledVrDevices;
    uint32_t gpuApi = 0, gpuCaps = 0;   // captured when the service is configured
    uint32_t gpuCopyTextureSupport = 0;
    int32_t gpuDeviceId = 0, gpuVendorId = 0;
    std::string gpuDriver;
    int32_t gpuMaxCubemapSize = 0, gpuMaxTextureSize = 0;
    std::string gfx;
    uint32_t gpuRenderTextureSupport = 0, gpuShaderCaps = 0;
    int32_t gpuSupportedRenderTargetCount = 0;
    uint32_t gpuTextureFormatSupport = 0;
    std::string gpuVendor, gpuVersion;
    bool isFullscreen = false, isWsarRemote = false, isArApp = false;
    std::string localProjectId, os, appId;
    int32_t screenOrientation = 0;
    uint64_t sessionId = 0;
    std::string vrDeviceName, vrDeviceModel;
};

struct CrashReportFrame
{
    std::string imageUuid, imageName;
    uint64_t imageBaseAddress = 0;
    std::string pdbName;
    bool isUserImage = false;
    uint64_t absolutePc = 0, relativePc = 0;
    bool managed = false;
    std::string managedFrameDescription;
};

struct CrashReportThread
{
    uint32_t number = 0;
    std::string name;
    bool crashed = false;
    std::vector<CrashReportFrame> frames;
};

struct LogMessageEntry
{
    std::string message;
    uint64_t timestamp = 0;
    int32_t frameCount = 0;
    int16_t type = 0;
};

struct CrashReport
{
    static constexpr size_t kMaxThreads = 1024;
    static constexpr size_t kMaxFramesPerThread = 2048;
    static constexpr size_t kMaxMessageLength = 1024;
    static constexpr size_t kMaxStackTraceLength = 65535;

    CrashReportDeviceFields device;
    uint32_t counter = 1;

    bool hasManagedException = false;
    std::string exceptionType, exceptionMessage, exceptionStackTrace;

    bool hasNativeCrash = false;
    std::string signalName, signalCode;
    uint64_t signalAddress = 0, signalPc = 0;
    std::vector<CrashReportThread> threads;

    std::vector<LogMessageEntry> logMessages;
    std::map<std::string, std::string> userMetadata;

    // Cuts the message and the stack trace to their limits.
    void SetManagedException(const std::string& type, const std::string& message, const std::string& stackTrace);
    // False once the thread limit is reached; frames beyond their limit are dropped.
    bool AddThread(CrashReportThread thread);
};

// "store", "dev_release", "adhoc", "enterprise", "editor" for install modes 1 to 5, else "".
const char* InstallModeName(int32_t mode);
// Compact JSON, members in the report's fixed order.
std::string ReportToJson(const CrashReport& report);
