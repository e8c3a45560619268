// The hook native rendering plug-ins get into the host: the application's render delegate, told of
// the main display, its re-creation and each resolved frame, and, once the main display exists, of
// the application's life cycle. RenderPluginArrayDelegate lets several plug-ins share the slot.
#pragma once
#include <memory>
#include <vector>
#include "platform/ios/app/AppNotifications.h"

struct RederDisplaySurfaceBase;
struct RenderingSurfaceParams;

// Operations a plug-in does not override do nothing; "answers" tells the fan-out whether to call.
class RenderPluginDelegate
{
public:
    RenderPluginDelegate();
    virtual ~RenderPluginDelegate();
    RenderPluginDelegate(const RenderPluginDelegate&) = delete;
    RenderPluginDelegate& operator=(const RenderPluginDelegate&) = delete;

    // Keeps the surface and starts listening to the life cycle.
    virtual void mainDisplayInited(RederDisplaySurfaceBase* surface);
    virtual void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onFrameResolved() {}
    virtual void DidBecomeActive(const Notification&) {}
    virtual void WillResignActive(const Notification&) {}
    virtual void DidEnterBackground(const Notification&) {}
    virtual void WillEnterForeground(const Notification&) {}
    virtual void WillTerminate(const Notification&) {}

    RederDisplaySurfaceBase* GetMainDisplaySurface() const { return mainDisplaySurface; }

private:
    RederDisplaySurfaceBase* mainDisplaySurface = nullptr;
    LifeCycleListener m_Listener{};
    bool m_Listening = false;
};

// Forwards every call, in array order, to each plug-in; the launch itself is not forwarded.
class RenderPluginArrayDelegate final : public RenderPluginDelegate
{
public:
    void SetDelegateArray(std::vector<std::shared_ptr<RenderPluginDelegate>> delegates) { delegateArray = std::move(delegates); }
    const std::vector<std::shared_ptr<RenderPluginDelegate>>& GetDelegateArray() const { return delegateArray; }

    void mainDisplayInited(RederDisplaySurfaceBase* surface) override;
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onFrameResolved() override;
    void DidBecomeActive(const Notification& notification) override;
    void WillResignActive(const Notification& notification) override;
    void DidEnterBackground(const Notification& notification) override;
    void WillEnterForeground(const Notification& notification) override;
    void WillTerminate(const Notification& notification) override;

private:
    template<class Call>
    void Forward(Call call);

    std::vector<std::shared_ptr<RenderPluginDelegate>> delegateArray;
};

// The application's render delegate slot (empty: every call does nothing).
void SetRenderDelegate(RenderPluginDelegate* delegate);
RenderPluginDelegate* GetRenderDelegate();
