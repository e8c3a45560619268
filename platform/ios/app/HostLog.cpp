#include "platform/ios/app/HostLog.h"
#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/version/EngineVersion.h"
#include "platform/linux/host/NotificationCenter.h"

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
    char line[4096];
    std::vsnprintf(line, sizeof(line), format, arguments);
    PlatformLog("%s", line);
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

bool IsTracedInProcessStatus(std::string_view status)
{
    constexpr std::string_view kKey = "TracerPid:";
    size_t at = status.find(kKey);
    // The key starts a line.
    while (at != std::string_view::npos && at != 0 && status[at - 1] != '\n')
        at = status.find(kKey, at + 1);
    if (at == std::string_view::npos)
        return false;
    size_t i = at + kKey.size();
    while (i < status.size() && (status[i] == ' ' || status[i] == '\t'))
        ++i;
    bool traced = false;
    for (; i < status.size() && status[i] >= '0' && status[i] <= '9'; ++i)
        traced = traced || status[i] != '0';
    return traced;
}

bool isDebuggerAttachedToConsole()
{
    std::ifstream file("/proc/self/status");
    // The host's own process record is always there; not reading it is an internal error.
    if (!file.is_open())
    {
        AssertString("junk == 0");
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return IsTracedInProcessStatus(text.str());
}

bool InstallPlatformLogHandlerUnlessDebugged()
{
    if (isDebuggerAttachedToConsole())
        return false;
    PlayerSetLogHandler(&PrintThroughPlatformLog, nullptr);
    return true;
}
