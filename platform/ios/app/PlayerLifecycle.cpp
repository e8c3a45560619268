#include "platform/ios/app/PlayerLifecycle.h"
#include <cstdio>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/system/HostUserDefaults.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/player/PlayerPause.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/PlayerStartup.h"
#include "engine/scripting/bindings/NotificationRecords.h"
#include "platform/ios/app/AppNotifications.h"

namespace
{
struct PendingHostEvents
{
    bool pauseNotice = false;
    bool resumeNotice = false;
    bool noticeQueued = false; // RederPause leaves the notice to the queue
};
PendingHostEvents s_Pending;

ApplicationPauseSender s_Sender = &SendApplicationPause;

// Emptied only at process exit.
std::vector<LocalNotificationRecord*>& KeptLaunchPayloads()
{
    static std::vector<LocalNotificationRecord*> s_Payloads;
    return s_Payloads;
}

bool RuntimeReady(const char* function)
{
    if (IsEngineRuntimeInitialized())
        return true;
    std::printf("%s called while reder runtime is not inited, ignoring.\n", function);
    return false;
}

void WarnOffMainThread()
{
    if (!CurrentThread::IsMainThread())
        std::printf("Warning: Calling RederPause functions should be done on the main thread!");
}

bool IsPaused()
{
    return GetPlayerPause() == kPlayerPaused;
}
} // namespace

bool SynchronizeUserDefaults()
{
    UserDefaults& defaults = HostUserDefaults();
    if (defaults.Synchronize())
        return true;
    ErrorString(FormatString("The player preferences could not be saved: %s", defaults.GetLastError().c_str()).c_str());
    return false;
}

void RederPause(int pause)
{
    if (!RuntimeReady("RederPause"))
        return;
    WarnOffMainThread();
    if (!s_Pending.noticeQueued)
        s_Sender(pause == 1);
    s_Pending.noticeQueued = false;
    SetPlayerPause(pause != 0 ? kPlayerPaused : kPlayerRunning);
    SynchronizeUserDefaults();
}

int RederIsPaused()
{
    if (!RuntimeReady("RederIsPaused"))
        return 1;
    return IsPaused() ? 1 : 0;
}

void PlayerWillPause()
{
    WarnOffMainThread();
    if (IsPaused() || s_Pending.resumeNotice)
        return;
    s_Pending.noticeQueued = true;
    s_Pending.pauseNotice = true;
}

void PlayerWillResume()
{
    WarnOffMainThread();
    if (!IsPaused() || s_Pending.pauseNotice)
        return;
    s_Pending.noticeQueued = true;
    s_Pending.resumeNotice = true;
}

int PlayerKeepRunningWhenInactive()
{
    const PlayerSettings* settings = FindPlayerSettings();
    return settings != nullptr && settings->iosUseCustomAppBackgroundBehavior ? 1 : 0;
}

void PlayerSetFocus(int focused)
{
    SetPlayerFocus(focused != 0, false);
}

void PlayerLowMemory()
{
    NotifyLowMemory();
}

void DeliverPendingHostEvents()
{
    if (s_Pending.pauseNotice)
    {
        s_Pending.pauseNotice = false;
        s_Sender(true);
    }
    if (s_Pending.resumeNotice)
    {
        s_Pending.resumeNotice = false;
        s_Sender(false);
    }
}

void ResetPendingHostEvents()
{
    s_Pending = PendingHostEvents();
}

void SetApplicationPauseSender(ApplicationPauseSender sender)
{
    s_Sender = sender != nullptr ? sender : &SendApplicationPause;
}

void PlayerKeepLaunchPayload(const LocalNotification& notification)
{
    KeptLaunchPayloads().push_back(NewLocalNotificationRecord(new LocalNotification(notification)));
}

void HostReleaseObject(void* object)
{
    delete static_cast<LocalNotification*>(object);
}

const std::vector<LocalNotificationRecord*>& GetKeptLaunchPayloads()
{
    return KeptLaunchPayloads();
}
