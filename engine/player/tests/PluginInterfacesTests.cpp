#include <gtest/gtest.h>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include <string_view>
#include "engine/player/GraphicsDeviceEvents.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/plugins/GraphicsPluginInterface.h"
#include "engine/player/plugins/PluginHooks.h"
#include "engine/player/plugins/PluginInterfaceRegistry.h"
#include "engine/player/plugins/ProfilerPluginInterface.h"

namespace
{
class PluginInterfacesTest : public testing::Test
{
protected:
    // The state a process starts with.
    void SetUp() override
    {
        CleanupGraphicsPluginInterface();
        InitializeGraphicsPluginInterface();
    }
};

TEST_F(PluginInterfacesTest, TheRegistryKeepsTheFirstTablePerGUID)
{
    PluginInterfaces& registry = GetPluginInterfaces();
    EXPECT_EQ(registry.LookupInterfaceByHalves(0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull), &GetGraphicsPluginInterface());
    EXPECT_EQ(registry.LookupInterface(&kProfilerPluginInterfaceGUID), &GetProfilerPluginInterface());

    int first = 0, second = 0;
    PluginInterfaceGUID guid = {0x1234, 0x1};
    registry.AddInterface(&guid, &first);
    registry.AddInterfaceByHalves(0x1234, 0x1, &second);
    EXPECT_EQ(registry.LookupInterface(&guid), &first);
    // Order by the high half, then the low half: neighbours are told apart.
    registry.AddInterfaceByHalves(0x1234, 0x0, &second);
    registry.AddInterfaceByHalves(0x1233, 0x2, &second);
    EXPECT_EQ(registry.LookupInterfaceByHalves(0x1234, 0x1), &first);
    EXPECT_EQ(registry.LookupInterfaceByHalves(0x1234, 0x0), &second);
    EXPECT_EQ(registry.LookupInterfaceByHalves(0x1234, 0x2), nullptr);

    registry.AddInterfaceByHalves(0x99, 0x99, nullptr); // a null table looks like no entry
    EXPECT_EQ(registry.LookupInterfaceByHalves(0x99, 0x99), nullptr);
}

TEST_F(PluginInterfacesTest, EventIdsAndRendererCode)
{
    GraphicsPluginInterface& graphics = GetGraphicsPluginInterface();
    EXPECT_EQ(graphics.ClaimPluginEventIds(5), 16);
    EXPECT_EQ(graphics.ClaimPluginEventIds(1), 17);

    EXPECT_EQ(graphics.QueryRendererCode(), 4);
    NotifyGraphicsDeviceEvent(nullptr, 16, kGraphicsDeviceEventInitialize);
    EXPECT_EQ(graphics.QueryRendererCode(), 16);
    NotifyGraphicsDeviceEvent(nullptr, 8, kGraphicsDeviceEventShutdown);
    EXPECT_EQ(graphics.QueryRendererCode(), 16) << "a shut-down keeps the code of the last initialise";
}

std::vector<int> s_Events;
void First(int32_t event)
{
    s_Events.push_back(100 + event);
}
void RemovesItself(int32_t event)
{
    s_Events.push_back(200 + event);
    GetGraphicsPluginInterface().RemoveDeviceEventHandler(RemovesItself);
    EXPECT_EQ(GetDeviceEventCallbackList().GetCount(), 3u) << "left in place while the notification runs";
}
void Last(int32_t event)
{
    s_Events.push_back(300 + event);
}

TEST_F(PluginInterfacesTest, DeviceEventHandlersRemovedDuringANotificationGoWhenItEnds)
{
    GraphicsPluginInterface& graphics = GetGraphicsPluginInterface();
    graphics.AddDeviceEventHandler(First);
    graphics.AddDeviceEventHandler(RemovesItself);
    graphics.AddDeviceEventHandler(Last);
    s_Events.clear();
    NotifyGraphicsDeviceEvent(nullptr, 16, kGraphicsDeviceEventInitialize);
    EXPECT_EQ(s_Events, (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(GetDeviceEventCallbackList().GetCount(), 2u);

    s_Events.clear();
    NotifyGraphicsDeviceEvent(nullptr, 16, kGraphicsDeviceEventShutdown);
    EXPECT_EQ(s_Events, (std::vector<int>{101, 301})) << "order of the others kept";

    graphics.RemoveDeviceEventHandler(First); // outside a notification: removed at once
    EXPECT_EQ(GetDeviceEventCallbackList().GetCount(), 1u);
}

TEST_F(PluginInterfacesTest, DeviceEventListRefusesThe129thEntry)
{
    DeviceEventCallbackList list;
    int userData = 0;
    for (uint32_t i = 0; i < DeviceEventCallbackList::kMaxCallback; ++i)
        list.RegisterDeviceEventEntry(nullptr, [](void* data, int32_t) { ++*static_cast<int*>(data); }, &userData);
    LogCapture capture;
    list.RegisterDeviceEventEntry(First, nullptr, nullptr);
    EXPECT_TRUE(capture.HasMessage("Callback registration failed. Increase kMaxCallback."));
    EXPECT_EQ(list.GetCount(), DeviceEventCallbackList::kMaxCallback);
    list.Notify(0);
    EXPECT_EQ(userData, 128) << "entries with user data get it";
}

TEST_F(PluginInterfacesTest, AbsentPluginsAndProfilerAnswerAsNone)
{
    EXPECT_EQ(GetStaticPluginCount(), 0);
    void* definitions = nullptr;
    EXPECT_EQ(QueryStaticPluginAudio(0, &definitions), 0);

    ProfilerPluginInterface& profiler = GetProfilerPluginInterface();
    EXPECT_EQ(profiler.AddCategoryCallback([](const ProfilerCategoryDesc*, void*) {}, nullptr), -1);
    EXPECT_EQ(profiler.AddFrameCallback([](void*) {}, nullptr), -1);
    EXPECT_EQ(profiler.RemoveMarkerEventCallback(nullptr, nullptr, nullptr), -1);
}

bool AnswerTrue(int32_t)
{
    return true;
}
bool AnswerFalse(int32_t)
{
    return false;
}

// One test: the hook lists only grow.
TEST_F(PluginInterfacesTest, RenderingAndShaderHooks)
{
    ShaderKeywordBits all;
    for (uint64_t& word : all.words)
        word = ~0ull;
    EXPECT_FALSE(QueryRenderingPlugins(8, 1));
    EXPECT_FALSE(QueryRenderingPlugins(8, 0)) << "an empty list calls nothing and answers false";
    EXPECT_FALSE(UsesReservedKeyword(all));
    EXPECT_FALSE(AnyPluginProgramMask(3));

    AddRenderingPluginHook(nullptr, nullptr, AnswerFalse);
    EXPECT_TRUE(QueryRenderingPlugins(8, 0));
    EXPECT_FALSE(QueryRenderingPlugins(8, 1));
    AddRenderingPluginHook(nullptr, nullptr, AnswerTrue);
    EXPECT_FALSE(QueryRenderingPlugins(8, 0));
    EXPECT_TRUE(QueryRenderingPlugins(8, 1));
    EXPECT_FALSE(QueryRenderingPlugins(8, 2));
    EXPECT_FALSE(QueryRenderingPlugins(8, 7));

    AddShaderCompilerPluginProgram(1u << 3, 0);
    EXPECT_TRUE(AnyPluginProgramMask(35)) << "modulo 32";
    EXPECT_FALSE(AnyPluginSecondMask(3));

    // By name, through the shader module's keyword registry.
    GetShaderCompilerExtPluginConfigure().ReserveKeyword("WATCHED");
    GetPlayerModuleHooks().shaderKeywordOfName = [](const char* name) { return std::string_view(name) == "WATCHED" ? 200 : -1; };
    GetShaderCompilerExtPluginConfigure().ReserveKeyword(nullptr);
    ShaderKeywordBits keywords = {};
    keywords.words[3] = uint64_t(1) << (200 - 192);
    EXPECT_FALSE(UsesReservedKeyword(keywords)) << "nothing without the shader module";
    GetShaderCompilerExtPluginConfigure().ReserveKeyword("WATCHED");
    GetPlayerModuleHooks().shaderKeywordOfName = nullptr;
    keywords.words[3] = uint64_t(1) << (200 - 192);
    EXPECT_TRUE(UsesReservedKeyword(keywords));
    keywords.words[3] = 0;
    EXPECT_FALSE(UsesReservedKeyword(keywords));
}
} // namespace
