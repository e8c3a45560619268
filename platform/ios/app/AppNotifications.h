// What the host tells plug-ins through the default notification centre: the platform's own
// life-cycle notifications, posted after the matching controller call, with the listeners that
// HostAddAppDelegateListener registers for them; and the records that the "kReder..."
// notifications carry as user info.
#pragma once
#include <functional>
#include <string>
#include "platform/linux/host/NotificationCenter.h"

inline constexpr const char kApplicationDidFinishLaunchingNotification[] = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char kApplicationDidBecomeActiveNotification[] = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char kApplicationWillResignActiveNotification[] = "UIApplicationWillResignActiveNotification";
inline constexpr const char kApplicationDidEnterBackgroundNotification[] = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char kApplicationWillEnterForegroundNotification[] = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char kApplicationWillTerminateNotification[] = "UIApplicationWillTerminateNotification";

// A life-cycle listener: each method it has (not null) is registered for its notification. The
// listener must stay alive until it is removed.
struct LifeCycleListener
{
    void* user;
    void (*didFinishLaunching)(void* user, const Notification& notification);
    void (*didBecomeActive)(void* user, const Notification& notification);
    void (*willResignActive)(void* user, const Notification& notification);
    void (*didEnterBackground)(void* user, const Notification& notification);
    void (*willEnterForeground)(void* user, const Notification& notification);
    void (*willTerminate)(void* user, const Notification& notification);
};
void HostAddAppDelegateListener(const LifeCycleListener* listener);
void HostRemoveAppDelegateListener(const LifeCycleListener* listener);

// A local notification as the host receives it.
struct LocalNotification
{
    std::string alertBody;
};

// "kRederWillFinishLaunchingWithOptions": the launch options.
struct LaunchOptions
{
    const LocalNotification* localNotification = nullptr; // the launch came from it
    const char* url = nullptr;                            // the launch opens it
};

// "kRederOnOpenURL": each field null when the platform gave no value.
struct OpenURLUserInfo
{
    const char* url;
    const char* sourceApplication;
    const char* annotation;
};

// "kRederHandleEventsForBackgroundURLSession": the session and the handler to call once its
// events were handled (a copy the observer may keep).
struct BackgroundURLSessionUserInfo
{
    std::string identifier;
    std::function<void()> completionHandler;
};
