#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include "engine/analytics/AnalyticsSessionService.h"
#include "engine/analytics/AnalyticsTime.h"
#include "engine/analytics/tests/MemoryUserDefaults.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/core/system/TimeTicks.h"
#include "engine/core/time/Clock.h"
#include "tests/support/TestRunFolder.h"

struct SessionNotice
{
    int32_t state;
    uint64_t sessionId;
    uint64_t activeTime;
    uint64_t count;
    int32_t reason;
};

namespace
{

std::vector<SessionNotice>* g_Notices = nullptr;

void RecordNotice(int32_t state, uint64_t sessionId, uint64_t activeTime, uint64_t count, int32_t reason)
{
    g_Notices->push_back(SessionNotice{state, sessionId, activeTime, count, reason});
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}
} // namespace

class AnalyticsSessions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetClock(&m_Clock);
        ResetAnalyticsClocks(kUnixEpochTicks);
        m_Clock.Advance(1000000000ull);
        g_Notices = &m_Notices;
        m_Service.StateListeners().RegisterCallback(&RecordNotice);
    }
    void TearDown() override
    {
        SetClock(nullptr);
        g_Notices = nullptr;
    }
    void AdvanceMs(uint64_t ms) { m_Clock.Advance(ms * 1000000ull); }

    ManualClock m_Clock{0};
    MemoryUserDefaults m_Defaults;
    AnalyticsSessionService m_Service{m_Defaults};
    std::vector<SessionNotice> m_Notices;
};

TEST_F(AnalyticsSessions, TheFirstRunStoresCountOneAndNoPreviousId)
{
    m_Service.SetSessionState(kSessionStarted, kReasonSceneLoaded);
    EXPECT_EQ(m_Service.GetSessionCount(), 1u);
    EXPECT_EQ(m_Service.GetPreviousSessionId(), 0u);
    std::string stored;
    ASSERT_TRUE(m_Defaults.GetText("reder.player_session_count", stored));
    EXPECT_EQ(stored, "1");
    ASSERT_TRUE(m_Defaults.GetText("reder.player_sessionid", stored));
    EXPECT_EQ(stored, std::to_string(m_Service.GetSessionId()));
    EXPECT_GE(m_Defaults.synchronizations, 1);

    AnalyticsSessionService next(m_Defaults);
    next.SetSessionState(kSessionStarted, kReasonSceneLoaded);
    EXPECT_EQ(next.GetSessionCount(), 2u);
    EXPECT_EQ(next.GetPreviousSessionId(), m_Service.GetSessionId());
}

TEST_F(AnalyticsSessions, ResumingAfterThirtyMinutesBeginsANewSession)
{
    m_Service.SetSessionState(kSessionStarted, kReasonSceneLoaded);
    uint64_t first = m_Service.GetSessionId();
    AdvanceMs(5000);
    m_Service.SetSessionState(kSessionPaused, kReasonPause);
    EXPECT_EQ(m_Service.GetActiveTime(), 5000u);
    AdvanceMs(1800000);
    m_Service.SetSessionState(kSessionResumed, kReasonResume);
    EXPECT_EQ(m_Service.GetSessionId(), first);
    EXPECT_EQ(m_Service.GetSessionCount(), 1u);
    AdvanceMs(1000);
    EXPECT_EQ(m_Service.GetActiveTime(), 6000u);

    m_Service.SetSessionState(kSessionPaused, kReasonPause);
    AdvanceMs(1800001);
    m_Service.SetSessionState(kSessionResumed, kReasonResume);
    EXPECT_NE(m_Service.GetSessionId(), first);
    EXPECT_EQ(m_Service.GetSessionCount(), 2u);
    EXPECT_EQ(m_Service.GetActiveTime(), 0u);
    EXPECT_EQ(m_Service.GetPreviousSessionId(), first);
}

TEST_F(AnalyticsSessions, IgnoredRequestsAndTheRepeatedShutdownNotice)
{
    m_Service.SetSessionState(kSessionPaused, kReasonPause);
    EXPECT_TRUE(m_Notices.empty());
    m_Service.SetSessionState(kSessionStarted, kReasonSceneLoaded);
    m_Service.SetSessionState(kSessionStarted, kReasonSceneLoaded);
    EXPECT_EQ(m_Notices.size(), 1u);
    m_Service.SetSessionState(kSessionStopped, kReasonPlayerShutdown);
    m_Service.SetSessionState(kSessionStopped, kReasonPlayerShutdown);
    ASSERT_EQ(m_Notices.size(), 3u);
    EXPECT_EQ(m_Notices[2].state, kSessionStopped);
    EXPECT_EQ(m_Notices[2].reason, kReasonPlayerShutdown);
    m_Service.SetSessionState(kSessionStopped, kReasonDomainUnload);
    EXPECT_EQ(m_Notices.size(), 3u);
}

// The loads that run the after-load initialisers (modes 2 and 4) start a session; others do not.
TEST_F(AnalyticsSessions, SceneLoadsOfModesTwoAndFourStartASession)
{
    m_Service.RegisterEngineCallbacks();
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    const struct
    {
        int32_t mode;
        int32_t state;
    } cases[] = {{0, kSessionStopped}, {1, kSessionStopped}, {3, kSessionStopped}, {2, kSessionStarted}, {4, kSessionStarted}};
    for (const auto& c : cases)
    {
        m_Service.SetSessionState(kSessionStopped, kReasonDomainUnload);
        GetGlobalCallbacks().afterSceneAwake.InvokeCallbacks(0, queue, c.mode);
        EXPECT_EQ(m_Service.GetState(), c.state) << "mode " << c.mode;
        if (c.state == kSessionStarted)
        {
            EXPECT_EQ(m_Notices.back().reason, kReasonSceneLoaded);
        }
    }
    m_Service.UnregisterEngineCallbacks();
}

TEST_F(AnalyticsSessions, UserIdsFromPreferencesLegacyFilesOrNew)
{
    std::string pattern = TestRunFolder() + "/reder-sessions-XXXXXX";
    std::string base = ::mkdtemp(pattern.data());
    ::mkdir((base + "/Reder").c_str(), 0755);
    ::mkdir((base + "/Reder/proj").c_str(), 0755);
    ::mkdir((base + "/Reder/proj/Cloud").c_str(), 0755);
    ::mkdir((base + "/Reder/proj/Cloud/Analytics").c_str(), 0755);
    WriteFile(base + "/Reder/proj/Cloud/Analytics/values", R"({"a":1,"userid":"cloud","b":"x"})");
    EXPECT_EQ(ReadLegacyUserId(base, "proj"), "cloud");
    ::mkdir((base + "/Reder/proj/Analytics").c_str(), 0755);
    WriteFile(base + "/Reder/proj/Analytics/values", R"({"userid":"abc","sessionid":"1"})");
    EXPECT_EQ(ReadLegacyUserId(base, "proj"), "abc");
    EXPECT_EQ(ReadLegacyUserId(base, "../proj/Analytics"), "");
    WriteFile(base + "/Reder/proj/Analytics/values", R"({"userid":"abc)");
    EXPECT_EQ(ReadLegacyUserId(base, "proj"), "");
    WriteFile(base + "/Reder/proj/Analytics/values", "");
    EXPECT_EQ(ReadLegacyUserId(base, "proj"), "");

    WriteFile(base + "/Reder/proj/Analytics/values", R"({"userid":"legacy"})");
    m_Defaults.SetText("reder.cloud_userid", "00000000000000000000000000000000");
    m_Service.SetLegacyLocation(base, "proj");
    EXPECT_EQ(m_Service.GetUserId(), "legacy");
    std::string stored;
    m_Defaults.GetText("reder.cloud_userid", stored);
    EXPECT_EQ(stored, "legacy");

    MemoryUserDefaults fresh;
    AnalyticsSessionService other(fresh);
    std::string made = other.GetUserId();
    EXPECT_EQ(made.size(), 32u);
    EXPECT_EQ(made.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(other.GetUserId(), made);
    std::string command = "rm -rf " + base;
    EXPECT_EQ(std::system(command.c_str()), 0);
}
