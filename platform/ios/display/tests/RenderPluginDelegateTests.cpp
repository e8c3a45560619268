#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "platform/ios/app/AppNotifications.h"
#include "platform/ios/display/DisplaySurface.h"
#include "platform/ios/display/RenderPluginDelegate.h"

namespace
{
std::vector<std::string> s_PluginCalls;

class TracingPlugin : public RenderPluginDelegate
{
public:
    explicit TracingPlugin(std::string name) : m_Name(std::move(name)) {}
    void mainDisplayInited(RederDisplaySurfaceBase*) override { s_PluginCalls.push_back(m_Name + " inited"); }
    void onFrameResolved() override { s_PluginCalls.push_back(m_Name + " resolved"); }
    void DidBecomeActive(const Notification&) override { s_PluginCalls.push_back(m_Name + " active"); }

private:
    std::string m_Name;
};

// Answers only the display's start.
class InitOnlyPlugin : public RenderPluginDelegate
{
public:
    void mainDisplayInited(RederDisplaySurfaceBase*) override { s_PluginCalls.push_back("init-only inited"); }
};

TEST(RenderPluginDelegateTest, TheArrayForwardsInOrderAndHearsTheLifeCycleOnlyOnceInited)
{
    s_PluginCalls.clear();
    RenderPluginArrayDelegate fanOut;
    fanOut.SetDelegateArray({std::make_shared<TracingPlugin>("a"), std::make_shared<InitOnlyPlugin>(), std::make_shared<TracingPlugin>("b")});
    GetDefaultNotificationCenter().Post(kApplicationDidBecomeActiveNotification, nullptr);
    EXPECT_TRUE(s_PluginCalls.empty()) << "no life cycle before the main display";

    RederDisplaySurfaceBase surface;
    fanOut.mainDisplayInited(&surface);
    EXPECT_EQ(fanOut.GetMainDisplaySurface(), &surface);
    fanOut.onFrameResolved();
    GetDefaultNotificationCenter().Post(kApplicationDidBecomeActiveNotification, nullptr);
    EXPECT_EQ(s_PluginCalls, (std::vector<std::string>{"a inited", "init-only inited", "b inited", "a resolved", "b resolved", "a active", "b active"}));
}

TEST(RenderPluginDelegateTest, ReplacingTheArrayDuringACallKeepsTheWalk)
{
    s_PluginCalls.clear();
    RenderPluginArrayDelegate fanOut;
    struct Replacer : RenderPluginDelegate
    {
        RenderPluginArrayDelegate* owner = nullptr;
        void onFrameResolved() override
        {
            s_PluginCalls.push_back("replacer");
            owner->SetDelegateArray({});
        }
    };
    auto replacer = std::make_shared<Replacer>();
    replacer->owner = &fanOut;
    fanOut.SetDelegateArray({replacer, std::make_shared<TracingPlugin>("after")});
    fanOut.onFrameResolved();
    EXPECT_EQ(s_PluginCalls, (std::vector<std::string>{"replacer", "after resolved"}));
    fanOut.onFrameResolved();
    EXPECT_EQ(s_PluginCalls.size(), 2u);
}
} // namespace
