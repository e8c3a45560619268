#include "platform/ios/app/CrashReporting.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/files/HostFolders.h"
#include "engine/scripting/bindings/ManagedExceptionCrash.h"
#include "engine/web/crash/CrashReportingService.h"
#include "platform/ios/device/ApplicationInfo.h"
#include "platform/ios/device/SystemInfo.h"
#include "platform/linux/plcrashreporter/CrashFieldWriter.h"
#include "platform/linux/plcrashreporter/RederPLCrashReport.h"
#include "platform/linux/plcrashreporter/RederPLCrashReporter.h"

namespace
{
// Prepared before any crash; the callback reads nothing else of its own.
bool s_CallbackInstalled = false;
char s_LiveReportPath[4096];
std::terminate_handler s_PreviousTerminate = nullptr;

std::string CachesFolder()
{
    const char* caches = HostCachesPath();
    return caches != nullptr ? caches : "";
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data)
{
    // Atomically: a temporary sibling, flushed, then renamed over the target.
    const std::string temporary = path + ".partial";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size())) || !file.flush())
            return false;
    }
    std::error_code failure;
    std::filesystem::rename(temporary, path, failure);
    return !failure;
}

void WriteLogRecord(CrashFieldWriter& writer, const LogMessageEntry& entry)
{
    writer.Record(0x5A, [&](CrashFieldWriter& w) {
        w.String(0x0A, entry.message.data(), entry.message.size());
        w.Number(0x10, entry.timestamp);
        w.Number(0x18, uint64_t(int64_t(entry.frameCount)));
        w.Number(0x20, uint64_t(int64_t(entry.type)));
    });
}

void WriteCrashExtensions(siginfo_t*, ucontext_t*, void*)
{
    if (!s_CallbackInstalled)
        return;
    int fd = ::open(s_LiveReportPath, O_WRONLY | O_APPEND);
    if (fd < 0)
    {
        static const char kMessage[] = "Could not open the crashlog output file\n";
        (void)!::write(2, kMessage, sizeof(kMessage) - 1);
        return;
    }
    {
        CrashFieldWriter writer(fd);
        const ManagedExceptionCrashRecord& exception = GetManagedExceptionCrashRecord();
        if (exception.present)
        {
            writer.Record(0x52, [&](CrashFieldWriter& w) {
                w.String(0x0A, exception.type, CrashTextLength(exception.type));
                w.String(0x12, exception.message, CrashTextLength(exception.message));
                w.String(0x1A, exception.stackTrace, CrashTextLength(exception.stackTrace));
            });
        }
        CrashReportingService& service = GetCrashReportingService();
        service.GetLogBuffer().ForEachUnlocked([&writer](const LogMessageEntry& entry) { WriteLogRecord(writer, entry); });
        for (const auto& pair : service.GetUserMetadata())
        {
            writer.Record(0x62, [&pair](CrashFieldWriter& w) {
                w.String(0x0A, pair.first.data(), pair.first.size());
                w.String(0x12, pair.second.data(), pair.second.size());
            });
        }
    }
    ::fsync(fd);
    ::close(fd);
}

void UncaughtExceptionHandler()
{
    try
    {
        if (std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
    }
    catch (const std::exception& exception)
    {
        std::fprintf(stderr, "Uncaught exception: %s: %s\n", typeid(exception).name(), exception.what());
    }
    catch (...)
    {
        std::fprintf(stderr, "Uncaught exception: unknown\n");
    }
    if (s_PreviousTerminate != nullptr)
        s_PreviousTerminate();
    std::abort();
}

void SavePendingReport(RederPLCrashReporter& reporter)
{
    const std::string folder = CrashReportsDirectory();
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure)
    {
        std::printf("CrashReporter: could not create crash report directory: %s\n", failure.message().c_str());
        return;
    }
    std::vector<uint8_t> data;
    std::string error;
    if (!reporter.loadPendingCrashReportDataAndReturnError(data, &error))
    {
        std::printf("CrashReporter: failed to load crash report data: %s\n", error.c_str());
        return;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (WriteWholeFile(folder + "/crash-" + std::to_string(static_cast<unsigned long long>(seconds)) + ".plcrash", data))
    {
        std::puts("CrashReporter: saved pending crash report.");
        if (!reporter.purgePendingCrashReportAndReturnError(&error))
            std::printf("CrashReporter: couldn't remove pending report: %s\n", error.c_str());
    }
    else
    {
        std::puts("CrashReporter: couldn't save crash report.");
    }
    std::puts(WriteWholeFile(folder + "/crash-pending.plcrash", data) ? "CrashReporter: saved copy of pending crash report."
                                                                       : "CrashReporter: couldn't save copy of pending crash report.");
}

// The first image whose range holds the address, with the address cut to its low 36 bits.
const RederPLCrashReportBinaryImageInfo* ImageOf(const RederPLCrashReport& report, uint64_t instructionPointer)
{
    const uint64_t address = instructionPointer & ((uint64_t(1) << 36) - 1);
    for (const RederPLCrashReportBinaryImageInfo& image : report.images())
    {
        if (address >= image.imageBaseAddress && address - image.imageBaseAddress < image.imageSize)
            return &image;
    }
    return nullptr;
}
} // namespace

std::string CrashReportsDirectory()
{
    return CachesFolder() + "/CrashReports";
}

void InstallCrashCallback()
{
    if (s_CallbackInstalled)
    {
        std::fprintf(stderr, "Crash callback already added!\n");
        return;
    }
    s_CallbackInstalled = true;
    RederPLCrashReporter& reporter = RederPLCrashReporter::sharedReporter();
    reporter.setReportFolder(CachesFolder(), GetApplicationIdentifier());
    const std::string& path = reporter.liveReportPath();
    std::snprintf(s_LiveReportPath, sizeof(s_LiveReportPath), "%s", path.c_str());
    static const RederPLCrashReporterCallbacks kCallbacks = {0, nullptr, &WriteCrashExtensions};
    reporter.setCrashCallbacks(&kCallbacks);
}

void SetUpCrashReporting()
{
    InstallCrashCallback();
    RederPLCrashReporter& reporter = RederPLCrashReporter::sharedReporter();
    std::string error;
    if (reporter.enableCrashReporterAndReturnError(&error))
        std::puts("CrashReporter: initialized");
    else
        std::fprintf(stderr, "CrashReporter: could not enable crash reporter: %s\n", error.c_str());
    if (reporter.hasPendingCrashReport())
        SavePendingReport(reporter);
    s_PreviousTerminate = std::set_terminate(&UncaughtExceptionHandler);
}

bool LoadPendingCrashReport(CrashReport& record)
{
    const std::string path = CrashReportsDirectory() + "/crash-pending.plcrash";
    if (!std::filesystem::exists(path))
    {
        PrintConsole("CrashReporter: No pending report exists at %s\n", path.c_str());
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    RederPLCrashReport report;
    std::string error;
    if (!file.good() && !file.eof())
    {
        PrintConsole("CrashReporter: failed to load crash report data: %s\n", std::strerror(errno));
        return false;
    }
    if (!report.initWithData(data, &error))
    {
        PrintConsole("CrashReporter: Could not parse crash report: %s\n", error.c_str());
        return false;
    }
    record.hasNativeCrash = true;
    record.signalName = report.signalInfo().name;
    record.signalCode = report.signalInfo().code;
    record.signalAddress = report.signalInfo().address;
    record.signalPc = 0;
    const RederPLCrashReportBinaryImageInfo* firstImage = report.images().empty() ? nullptr : &report.images().front();
    for (const RederPLCrashReportThreadInfo& thread : report.threads())
    {
        CrashReportThread entry;
        entry.number = thread.threadNumber;
        entry.crashed = thread.crashed;
        for (const RederPLCrashReportStackFrameInfo& frame : thread.stackFrames)
        {
            CrashReportFrame out;
            out.absolutePc = frame.instructionPointer;
            if (const RederPLCrashReportBinaryImageInfo* image = ImageOf(report, frame.instructionPointer))
            {
                out.imageUuid = image->imageUUID;
                out.imageName = image->imageName;
                out.imageBaseAddress = image->imageBaseAddress;
                out.isUserImage = image == firstImage;
                out.relativePc = frame.instructionPointer - image->imageBaseAddress;
            }
            else
            {
                out.imageName = "Unknown";
            }
            entry.frames.push_back(std::move(out));
        }
        if (!record.AddThread(std::move(entry)))
            break;
    }
    if (const RederPLCrashReportManagedException* exception = report.managedException())
        record.SetManagedException(exception->type, exception->message, exception->stackTrace);
    for (const RederPLCrashReportLogMessage& message : report.logMessages())
        record.logMessages.push_back({message.message.substr(0, CrashReport::kMaxMessageLength), message.timestamp, int32_t(message.framecount),
                                      int16_t(message.type)});
    for (const RederPLCrashReportUserMetadata& pair : report.userMetadata())
        record.userMetadata[pair.key] = pair.value;
    std::error_code failure;
    std::filesystem::remove(path, failure);
    if (failure)
        PrintConsole("CrashReporter: Failed to delete pending crash report after sending it: %s - Error: %s\n", path.c_str(), failure.message().c_str());
    else
        PrintConsole("CrashReporter: Successfully deleted pending crash report after sending it: %s\n", path.c_str());
    return true;
}

void FillCrashReportDeviceFields(CrashReportDeviceFields& fields)
{
    fields.appBuild = GetApplicationBuild();
    fields.installMode = InstallModeName(GetInstallMode());
    fields.installStore = GetInstallerName();
    fields.name = GetApplicationIdentifier();
    fields.version = GetApplicationVersion();
    fields.os = systeminfo::GetOperatingSystem();
    fields.deviceVram = GetGraphicsMemoryMB();
    fields.isArApp = IsARKitLoaded() != 0;
}
