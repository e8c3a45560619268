#include "engine/player/PlayerExit.h"
#include <atomic>

namespace
{
std::atomic<bool> s_ExitRequested{false};
std::atomic<int32_t> s_ExitStatus{0};
} // namespace

void RequestPlayerExit(int32_t status)
{
    s_ExitStatus.store(status);
    s_ExitRequested.store(true);
}

bool IsPlayerExitRequested()
{
    return s_ExitRequested.load();
}

int32_t GetRequestedPlayerExitStatus()
{
    return s_ExitRequested.load() ? s_ExitStatus.load() : 0;
}

void ClearPlayerExitRequest()
{
    s_ExitRequested.store(false);
    s_ExitStatus.store(0);
}
