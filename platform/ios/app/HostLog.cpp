#include "platform/ios/app/HostLog.h"
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/version/EngineVersion.h"
#include "platform/linux/host/NotificationCenter.h"
#include "platform/linux/host/ProcessRecord.h"

namespace
{
struct InstalledLogHandler
{
    PlayerLogHandler handler;
    void* user;
};
// Every logging thread reads it; set at start-up.
std::atomic<const InstalledLogHandler*> s_LogHandler{nullptr};

bool CallInstalledLogHandler(int32_t, const char* format, va_list arguments)
{
    const InstalledLogHandler* installed = s_LogHandler.load(std::memory_order_acquire);
    if (installed == nullptr)
        return true;
    // The engine prints the line itself unless the handler did.
    return installed->handler(installed->user, format, arguments) == 0;
}

int PrintThroughPlatformLog(void*, const char* format, va_list arguments)
{
    PlatformLogv(format, arguments);
    return 1;
}
} // namespace

void PlayerSetLogHandler(PlayerLogHandler handler, void* user)
{
    if (handler == nullptr)
    {
        SetConsoleHook(nullptr);
        s_LogHandler.store(nullptr, std::memory_order_release);
        return;
    }
    // Records are kept for the life of the process: a logging thread may still hold an earlier one.
    static std::mutex s_Mutex;
    static std::vector<std::unique_ptr<InstalledLogHandler>> s_Records;
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Records.push_back(std::make_unique<InstalledLogHandler>(InstalledLogHandler{handler, user}));
    s_LogHandler.store(s_Records.back().get(), std::memory_order_release);
    SetConsoleHook(&CallInstalledLogHandler);
}

void LogVersionBanner()
{
    PlatformLog("Built from '%s' branch, Version '%s', Build type '%s', Scripting Backend '%s'", GetBuildBranchName(), GetEngineVersionWithRevision(),
                "Release", "native");
}

bool isDebuggerAttachedToConsole()
{
    ProcessRecord record;
    // The host's own process record is always there; not reading it is an internal error.
    if (!ReadProcessRecord(int32_t(getpid()), record))
    {
        AssertString("junk == 0");
        return false;
    }
    return (record.p_flag & P_TRACED) != 0;
}

bool InstallPlatformLogHandlerUnlessDebugged()
{
    if (isDebuggerAttachedToConsole())
        return false;
    PlayerSetLogHandler(&PrintThroughPlatformLog, nullptr);
    return true;
}
