#include "platform/ios/app/AppNotifications.h"

namespace
{
using ListenerMethod = void (*)(void* user, const Notification& notification);

struct ListenerSelector
{
    const char* name;
    ListenerMethod AppDelegateListener::*method;
    NotificationObserver forward;
};

template <ListenerMethod AppDelegateListener::*Method>
void ForwardToListener(void* listener, const Notification& notification)
{
    const AppDelegateListener& target = *static_cast<const AppDelegateListener*>(listener);
    (target.*Method)(target.user, notification);
}

const ListenerSelector kListenerSelectors[] = {
    {kApplicationDidFinishLaunchingNotification, &AppDelegateListener::didFinishLaunching,
     &ForwardToListener<&AppDelegateListener::didFinishLaunching>},
    {kApplicationDidBecomeActiveNotification, &AppDelegateListener::didBecomeActive, &ForwardToListener<&AppDelegateListener::didBecomeActive>},
    {kApplicationWillResignActiveNotification, &AppDelegateListener::willResignActive,
     &ForwardToListener<&AppDelegateListener::willResignActive>},
    {kApplicationDidEnterBackgroundNotification, &AppDelegateListener::didEnterBackground,
     &ForwardToListener<&AppDelegateListener::didEnterBackground>},
    {kApplicationWillEnterForegroundNotification, &AppDelegateListener::willEnterForeground,
     &ForwardToListener<&AppDelegateListener::willEnterForeground>},
    {kApplicationWillTerminateNotification, &AppDelegateListener::willTerminate, &ForwardToListener<&AppDelegateListener::willTerminate>},
};
} // namespace

void HostAddAppDelegateListener(const AppDelegateListener* listener)
{
    if (listener == nullptr)
        return;
    void* user = const_cast<AppDelegateListener*>(listener);
    for (const ListenerSelector& selector : kListenerSelectors)
        if (listener->*selector.method != nullptr)
            GetDefaultNotificationCenter().AddObserver(selector.name, selector.forward, user);
}

void HostRemoveAppDelegateListener(const AppDelegateListener* listener)
{
    void* user = const_cast<AppDelegateListener*>(listener);
    for (const ListenerSelector& selector : kListenerSelectors)
        GetDefaultNotificationCenter().RemoveObserver(selector.forward, user);
}
