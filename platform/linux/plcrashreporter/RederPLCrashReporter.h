// The crash-reporting kit's stand-in. Enabling installs handlers for SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGABRT and SIGTRAP on an alternate stack; at a crash the handler writes the live
// report (signal, the crashed thread's frames by frame-pointer walk, the images listed when it
// was enabled) with async-signal-safe calls only, runs the registered callback, and lets the
// signal end the process. The next launch finds that report as the pending one.
#pragma once
#include <csignal>
#include <cstdint>
#include <string>
#include <ucontext.h>
#include <vector>

struct RederPLCrashReporterCallbacks
{
    uint16_t version;
    void* context;
    void (*handleSignal)(siginfo_t* info, ucontext_t* uap, void* context);
};

class RederPLCrashReporter
{
public:
    // The kit's own folder under the caches directory.
    static constexpr const char* kDataFolderName = "com.reder.crashreporter.data";

    static RederPLCrashReporter& sharedReporter();
    // CACHES/kDataFolderName/BUNDLE-ID (every '/' as '_')/live_report.plcrash
    static std::string LiveReportPath(const std::string& cachesFolder, const std::string& bundleIdentifier);

    // Before enabling: where the reports of this application live.
    void setReportFolder(const std::string& cachesFolder, const std::string& bundleIdentifier);
    // Takes a live report left by the last run as the pending one, then installs the handlers.
    bool enableCrashReporterAndReturnError(std::string* error);
    bool hasPendingCrashReport() const;
    bool loadPendingCrashReportDataAndReturnError(std::vector<uint8_t>& data, std::string* error) const;
    bool purgePendingCrashReportAndReturnError(std::string* error);
    void setCrashCallbacks(const RederPLCrashReporterCallbacks* callbacks);
    // Restores the handlers that were there before (tests).
    void disable();

    const std::string& liveReportPath() const { return m_LivePath; }

private:
    RederPLCrashReporter() = default;
    std::string PendingReportPath() const;

    std::string m_Folder;
    std::string m_LivePath;
    bool m_Enabled = false;
};
