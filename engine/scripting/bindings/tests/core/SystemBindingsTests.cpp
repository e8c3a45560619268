#include <gmock/gmock.h>
#include <cmath>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/random/RandomState.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/TimeManager.h"
#include "engine/player/PlayerStartup.h"
#include "engine/scripting/bindings/ScriptingRandom.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/bindings/tests/BindingsFixture.h"

namespace
{
class SystemBindings : public BindingsTest
{
};

std::string TextOf(System::String* text)
{
    return ManagedStringToCoreString(text).c_str();
}

TEST_F(SystemBindings, ANegativeTimeScaleIsRefusedAndLogged)
{
    Body<icall::Time_set_timeScale>()(0.5f);
    LogCapture log;
    Body<icall::Time_set_timeScale>()(-1.0f);
    EXPECT_TRUE(log.HasMessage("Time.timeScale is out of range. The value cannot be less than 0.0"));
    EXPECT_EQ(0.5f, Body<icall::Time_get_timeScale>()());
}

TEST_F(SystemBindings, ApplicationFacts)
{
    EXPECT_EQ(8, Body<icall::Application_get_platform>()());
    // The data path joined with "Raw" (no separator while there is no data folder, as here).
    std::string streaming = TextOf(Body<icall::Application_get_streamingAssetsPath>()());
    EXPECT_THAT(streaming, testing::StartsWith(TextOf(Body<icall::Application_get_dataPath>()())));
    EXPECT_THAT(streaming, testing::EndsWith("Raw"));
    EXPECT_EQ(0, Body<icall::SystemInfo_GetOperatingSystemFamily>()());
    EXPECT_EQ(1, Body<icall::SystemInfo_GetDeviceType>()());
    EXPECT_FALSE(Body<icall::PlayerConnectionInternal_TrySendMessage>()(ManagedText("id"), nullptr, 0));
    // The tests' bundle has no Info.txt: empty texts, never null.
    EXPECT_EQ("", TextOf(Body<icall::Application_get_version>()()));
    EXPECT_EQ("", TextOf(Body<icall::Application_get_identifier>()()));
    EXPECT_THAT(Body<icall::Application_get_systemLanguage>()(), testing::AllOf(testing::Ge(0), testing::Le(42)));
    EXPECT_THAT(Body<icall::Application_get_internetReachability>()(), testing::AllOf(testing::Ge(0), testing::Le(2)));
}

int s_FramerateNotices = 0;

TEST_F(SystemBindings, EveryTargetFrameRateReachesTheHost)
{
    PlayerHostHooks saved = GetPlayerHostHooks();
    PlayerHostHooks hooks = saved;
    hooks.notifyFramerateChange = [](int32_t) { ++s_FramerateNotices; };
    SetPlayerHostHooks(hooks);
    s_FramerateNotices = 0;
    Body<icall::Application_set_targetFrameRate>()(30);
    Body<icall::Application_set_targetFrameRate>()(30);
    SetPlayerHostHooks(saved);
    EXPECT_EQ(2, s_FramerateNotices);
    EXPECT_EQ(30, GetTargetFrameRate());
}

TEST_F(SystemBindings, TheGeneratorStepsAsXorshift128)
{
    // The scale is the float one unit above 2^-23, not 2^-23 itself.
    const float k = std::nextafter(0x1p-23f, 1.0f);
    RandomState state{1, 2, 3, 4};
    EXPECT_EQ(2061 * k, ScriptingRandomValue(state));
    EXPECT_NEAR(0.00024569f, 2061 * k, 1e-8f);
    EXPECT_EQ(2u, state.x);
    EXPECT_EQ(3u, state.y);
    EXPECT_EQ(4u, state.z);
    EXPECT_EQ(2061u, state.w);

    // No bits set give 0.
    RandomState all{0, 0, 0, 0};
    EXPECT_EQ(0.0f, ScriptingRandomValue(all));
}

TEST_F(SystemBindings, RandomIntegerRanges)
{
    RandomState state{1, 2, 3, 4};
    RandomState before = state;
    EXPECT_EQ(5, RangedRandom(state, 5, 5));
    EXPECT_EQ(before.w, state.w);
    for (int i = 0; i < 200; ++i)
    {
        int32_t up = RangedRandom(state, 0, 10);
        EXPECT_TRUE(up >= 0 && up <= 9) << up;
        int32_t down = RangedRandom(state, 10, 0);
        EXPECT_TRUE(down >= 1 && down <= 10) << down;
        // The whole int range: the difference only fits in unsigned arithmetic.
        int32_t wide = RangedRandom(state, INT32_MIN, INT32_MAX);
        EXPECT_LT(wide, INT32_MAX);
    }
    EXPECT_EQ(2.0f, ScriptingRandomRange(state, 2.0f, 2.0f));
}

TEST_F(SystemBindings, RandomFloatsReachBothEnds)
{
    // A state of (0, 0, 0, w) steps to w ^ (w >> 19); 0x7FFFF0 steps to 0x7FFFFF, all 23 low bits.
    struct Case
    {
        uint32_t w;
        float min, max, range, value;
    } cases[] = {
        {0u, 0.0f, 1.0f, 1.0f, 0.0f},         // draw 0: max
        {0u, 7.0f, -3.0f, -3.0f, 0.0f},       // max below min: still the max end
        {0x7FFFF0u, 0.0f, 1.0f, 0.0f, 1.0f},  // largest draw: value exactly 1, Range gives min
        {0x7FFFF0u, 7.0f, -3.0f, 7.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        RandomState a{0, 0, 0, c.w};
        EXPECT_EQ(c.range, ScriptingRandomRange(a, c.min, c.max)) << c.w << " " << c.min;
        RandomState b{0, 0, 0, c.w};
        EXPECT_EQ(c.value, ScriptingRandomValue(b)) << c.w;
    }

    RandomState state{1, 2, 3, 4};
    // An empty range answers its value for every draw (the weighted sum would round off it for
    // most), and still takes the draw.
    int off = 0;
    for (int i = 0; i < 1000; ++i)
    {
        const RandomState before = state;
        off += ScriptingRandomRange(state, 5.0f, 5.0f) != 5.0f || ScriptingRandomRange(state, 0.1f, 0.1f) != 0.1f;
        EXPECT_NE(before.w, state.w);
    }
    EXPECT_EQ(0, off);
    int outside = 0;
    for (int i = 0; i < 100000; ++i)
    {
        const float value = ScriptingRandomRange(state, 0.0f, 1.0f);
        outside += value > 1.0f || value < 0.0f;
    }
    EXPECT_EQ(0, outside);
}

TEST_F(SystemBindings, LogTypesMapToModes)
{
    GameObject& context = NewGameObject("Context");
    struct Case
    {
        int32_t level;
        int32_t mode;
    };
    for (Case c : {Case{0, 0x100}, Case{1, 0x200000}, Case{2, 0x200}, Case{3, 0x400}, Case{4, 0x20000}, Case{7, 0x200000}, Case{-1, 0x200000}})
    {
        LogCapture log;
        Body<icall::DebugLogHandler_Internal_Log>()(c.level, ManagedText("hello"), Managed(&context));
        ASSERT_EQ(1u, log.Count());
        CapturedLogRecord record = log.Records()[0];
        EXPECT_EQ("hello", record.message);
        EXPECT_EQ(c.mode | 0x4000, record.mode) << c.level;
        EXPECT_EQ(context.GetInstanceID(), record.instanceID);
        EXPECT_EQ(45, record.line);
        EXPECT_THAT(record.file, testing::EndsWith("SystemBindings.cpp"));
    }
}
// Support of a format for one usage bit, nothing else.
void AllowOnly(std::initializer_list<std::pair<int, int>> formatUsages)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    std::fill(std::begin(caps.formatCaps), std::end(caps.formatCaps), 0u);
    for (auto [format, usage] : formatUsages)
        caps.formatCaps[format] |= 1u << usage;
}

TEST_F(SystemBindings, FormatSupportFollowsTheLegacyTablesAndFallbackChains)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<int, int>> supported;
        int32_t textureFormat;
        bool sampled;
    };
    const Case cases[] = {
        {"RGBA32 is RGBA8 UNorm", {{8, 0}}, 4, true},
        {"rendering is not sampling", {{8, 3}}, 4, false},
        {"RGB24 falls back to RGBA8 UNorm", {{8, 0}}, 3, true},
        {"a compressed format counts only by itself", {{8, 0}}, 10, false},
        {"DXT1 sampled directly", {{97, 0}}, 10, true},
        {"a float format counts only by itself", {{52, 0}}, 23, false},
        {"no format behind the value", {{0, 0}}, 36, false},
        {"beyond the table", {{8, 0}}, 66, false},
        {"negative", {{8, 0}}, -1, false},
    };
    for (const Case& c : cases)
    {
        AllowOnly(c.supported);
        EXPECT_EQ(c.sampled, Body<icall::SystemInfo_SupportsTextureFormatNative>()(c.textureFormat)) << c.what;
    }

    AllowOnly({{8, 3}, {5, 0}, {144, 3}});
    EXPECT_TRUE(Body<icall::SystemInfo_HasRenderTextureNative>()(0)) << "ARGB32 is RGBA8 UNorm";
    EXPECT_TRUE(Body<icall::SystemInfo_HasRenderTextureNative>()(1)) << "the depth format's own row";
    EXPECT_FALSE(Body<icall::SystemInfo_HasRenderTextureNative>()(16)) << "R8 only sampled";
    EXPECT_FALSE(Body<icall::SystemInfo_HasRenderTextureNative>()(29)) << "none";
    ResetGraphicsCaps();
}

TEST_F(SystemBindings, AGraphicsFormatNeedsItsLegacyTwinForSamplingAndRendering)
{
    // R8 UNorm (5) has both twins; RGB8 UNorm (7) no render-texture twin; R8 SNorm (9) no
    // texture twin.
    AllowOnly({{5, 0}, {5, 3}, {7, 3}, {9, 0}, {5, 2}, {0, 0}});
    auto supported = Body<icall::SystemInfo_IsFormatSupported>();
    EXPECT_TRUE(supported(5, 0));
    EXPECT_TRUE(supported(5, 3));
    EXPECT_TRUE(supported(5, 2)) << "other usages ask the device only";
    EXPECT_FALSE(supported(5, 1)) << "not filtered";
    EXPECT_FALSE(supported(7, 3)) << "renders, but has no render-texture format";
    EXPECT_FALSE(supported(9, 0)) << "samples, but has no texture format";
    EXPECT_FALSE(supported(0, 0)) << "format 0 never";
    EXPECT_FALSE(supported(147, 0));
    ResetGraphicsCaps();
}
} // namespace
