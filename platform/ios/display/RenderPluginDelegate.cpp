#include "platform/ios/display/RenderPluginDelegate.h"

namespace
{
RenderPluginDelegate* s_RenderDelegate = nullptr;

RenderPluginDelegate& DelegateOfUser(void* user)
{
    return *static_cast<RenderPluginDelegate*>(user);
}
} // namespace

RenderPluginDelegate::RenderPluginDelegate()
{
    m_Listener.user = this;
    m_Listener.didBecomeActive = [](void* user, const Notification& n) { DelegateOfUser(user).DidBecomeActive(n); };
    m_Listener.willResignActive = [](void* user, const Notification& n) { DelegateOfUser(user).WillResignActive(n); };
    m_Listener.didEnterBackground = [](void* user, const Notification& n) { DelegateOfUser(user).DidEnterBackground(n); };
    m_Listener.willEnterForeground = [](void* user, const Notification& n) { DelegateOfUser(user).WillEnterForeground(n); };
    m_Listener.willTerminate = [](void* user, const Notification& n) { DelegateOfUser(user).WillTerminate(n); };
}

RenderPluginDelegate::~RenderPluginDelegate()
{
    if (m_Listening)
        HostRemoveAppDelegateListener(&m_Listener);
    if (s_RenderDelegate == this)
        s_RenderDelegate = nullptr;
}

void RenderPluginDelegate::mainDisplayInited(RederDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    if (!m_Listening)
        HostAddAppDelegateListener(&m_Listener);
    m_Listening = true;
}

// Over a copy: a call that replaces the array does not change the walk in progress.
template<class Call>
void RenderPluginArrayDelegate::Forward(Call call)
{
    const std::vector<std::shared_ptr<RenderPluginDelegate>> delegates = delegateArray;
    for (const std::shared_ptr<RenderPluginDelegate>& delegate : delegates)
        if (delegate)
            call(*delegate);
}

void RenderPluginArrayDelegate::mainDisplayInited(RederDisplaySurfaceBase* surface)
{
    RenderPluginDelegate::mainDisplayInited(surface);
    Forward([surface](RenderPluginDelegate& d) { d.mainDisplayInited(surface); });
}

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    Forward([params](RenderPluginDelegate& d) { d.onBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    Forward([](RenderPluginDelegate& d) { d.onAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::onFrameResolved()
{
    Forward([](RenderPluginDelegate& d) { d.onFrameResolved(); });
}

void RenderPluginArrayDelegate::DidBecomeActive(const Notification& n)
{
    Forward([&n](RenderPluginDelegate& d) { d.DidBecomeActive(n); });
}

void RenderPluginArrayDelegate::WillResignActive(const Notification& n)
{
    Forward([&n](RenderPluginDelegate& d) { d.WillResignActive(n); });
}

void RenderPluginArrayDelegate::DidEnterBackground(const Notification& n)
{
    Forward([&n](RenderPluginDelegate& d) { d.DidEnterBackground(n); });
}

void RenderPluginArrayDelegate::WillEnterForeground(const Notification& n)
{
    Forward([&n](RenderPluginDelegate& d) { d.WillEnterForeground(n); });
}

void RenderPluginArrayDelegate::WillTerminate(const Notification& n)
{
    Forward([&n](RenderPluginDelegate& d) { d.WillTerminate(n); });
}

void SetRenderDelegate(RenderPluginDelegate* delegate)
{
    s_RenderDelegate = delegate;
}

RenderPluginDelegate* GetRenderDelegate()
{
    return s_RenderDelegate;
}
