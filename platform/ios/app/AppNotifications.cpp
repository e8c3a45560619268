#include "platform/ios/app/AppNotifications.h"

namespace
{
using ListenerMethod = void (*)(void* user, const Notification& notification);

struct ListenerSelector
{
    const char* name;
    ListenerMethod LifeCycleListener::*method;
    NotificationObserver forward;
};

template <ListenerMethod LifeCycleListener::*Method>
void ForwardToListener(void* listener, const Notification& notification)
{
    const LifeCycleListener& target = *static_cast<const LifeCycleListener*>(listener);
    (target.*Method)(target.user, notification);
}

const ListenerSelector kListenerSelectors[] = {
    {kApplicationDidFinishLaunchingNotification, &LifeCycleListener::didFinishLaunching,
     &ForwardToListener<&LifeCycleListener::didFinishLaunching>},
    {kApplicationDidBecomeActiveNotification, &LifeCycleListener::didBecomeActive, &ForwardToListener<&LifeCycleListener::didBecomeActive>},
    {kApplicationWillResignActiveNotification, &LifeCycleListener::willResignActive,
     &ForwardToListener<&LifeCycleListener::willResignActive>},
    {kApplicationDidEnterBackgroundNotification, &LifeCycleListener::didEnterBackground,
     &ForwardToListener<&LifeCycleListener::didEnterBackground>},
    {kApplicationWillEnterForegroundNotification, &LifeCycleListener::willEnterForeground,
     &ForwardToListener<&LifeCycleListener::willEnterForeground>},
    {kApplicationWillTerminateNotification, &LifeCycleListener::willTerminate, &ForwardToListener<&LifeCycleListener::willTerminate>},
};
} // namespace

void HostAddAppDelegateListener(const LifeCycleListener* listener)
{
    if (listener == nullptr)
        return;
    void* user = const_cast<LifeCycleListener*>(listener);
    for (const ListenerSelector& selector : kListenerSelectors)
        if (listener->*selector.method != nullptr)
            GetDefaultNotificationCenter().AddObserver(selector.name, selector.forward, user);
}

void HostRemoveAppDelegateListener(const LifeCycleListener* listener)
{
    void* user = const_cast<LifeCycleListener*>(listener);
    for (const ListenerSelector& selector : kListenerSelectors)
        GetDefaultNotificationCenter().RemoveObserver(selector.forward, user);
}
