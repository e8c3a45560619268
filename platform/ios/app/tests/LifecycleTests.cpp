#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/player/PlayerPause.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/PlayerStartup.h"
#include "platform/ios/app/AppNotifications.h"
#include "engine/scripting/bindings/NotificationRecords.h"
#include "platform/ios/app/PlayerLifecycle.h"
#include "platform/ios/app/SystemVersionFlags.h"
#include "platform/ios/app/tests/HostTestSupport.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/ios/input/GameControllers.h"
#include "platform/linux/host/RunLoop.h"

namespace
{
using Notices = std::vector<std::pair<uint64_t, bool>>;

class LifecycleTest : public HostControllerTest
{
};

TEST_F(LifecycleTest, AResignPausesAfterOneMoreFrameAndTheActivationResumesInTheNextFrame)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Launch());
    EXPECT_EQ(m_Engine.frames, 2u) << "the game UI runs one frame unpresented, then a normal one";
    Tick();
    EXPECT_EQ(m_Engine.frames, 3u);

    m_Controller->WillResignActive();
    EXPECT_EQ(PauseNotices(), (Notices{{4, true}})) << "delivered in the frame run before the pause";
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_FALSE(GetPlayerFocus());
    Tick();
    Tick();
    EXPECT_EQ(m_Engine.frames, 4u) << "no frame runs while inactive";

    m_Controller->DidBecomeActive();
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_EQ(PauseNotices().size(), 1u) << "the resume notice waits for the next frame";
    Tick();
    EXPECT_EQ(PauseNotices(), (Notices{{4, true}, {5, false}}));
    Tick();
    EXPECT_EQ(PauseNotices().size(), 2u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n-> applicationWillResignActive()\n-> "
                       "applicationDidBecomeActive()\n"),
              std::string::npos)
        << out;
}

TEST_F(LifecycleTest, APauseMadeBeforeTheResignSurvivesTheActivationSilently)
{
    ASSERT_TRUE(Launch());
    RederPause(1);
    EXPECT_EQ(PauseNotices(), (Notices{{2, true}})) << "a pause without a queued notice sends its own";
    PauseNotices().clear();
    m_Controller->WillResignActive();
    m_Controller->DidBecomeActive();
    Tick();
    Tick();
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_TRUE(PauseNotices().empty());
    EXPECT_EQ(m_Engine.frames, 2u);
}

int s_MovieResumes = 0;
bool s_MoviePlaying = false;

TEST_F(LifecycleTest, AnActivationAfterAPausedResignAsksACurrentMovieToResume)
{
    ASSERT_TRUE(Launch());
    m_Controller->SetFullScreenMovieHooks([] { return s_MoviePlaying; }, [] { ++s_MovieResumes; });
    const struct
    {
        bool pausedBefore, moviePlaying;
        int resumes;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const auto& c : cases)
    {
        s_MovieResumes = 0;
        s_MoviePlaying = c.moviePlaying;
        RederPause(c.pausedBefore ? 1 : 0);
        m_Controller->WillResignActive();
        m_Controller->DidBecomeActive();
        EXPECT_EQ(s_MovieResumes, c.resumes) << c.pausedBefore << c.moviePlaying;
        RederPause(0);
        Tick();
    }
}

TEST_F(LifecycleTest, TheCustomBackgroundBehaviourOnlyDropsFocus)
{
    Settings().iosUseCustomAppBackgroundBehavior = true;
    ASSERT_TRUE(Launch());
    m_Controller->WillResignActive();
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_FALSE(GetPlayerFocus());
    EXPECT_TRUE(PauseNotices().empty());
    m_Controller->DidBecomeActive();
    EXPECT_TRUE(GetPlayerFocus());
}

TEST_F(LifecycleTest, ASecondActivationBeforeTheEngineIsReadySchedulesNothing)
{
    m_Controller.reset(new RederAppController(m_Engine, *m_View, "/bundle", 0));
    ASSERT_TRUE(m_Controller->DidFinishLaunching());
    m_Controller->DidBecomeActive();
    m_Controller->DidBecomeActive();
    EXPECT_TRUE(m_Controller->RunScheduled());
    EXPECT_TRUE(m_Controller->IsEngineReady());
    const uint64_t frames = m_Engine.frames;
    EXPECT_TRUE(m_Controller->RunScheduled());
    EXPECT_EQ(m_Engine.frames, frames);
}

TEST(SystemVersionFlagsTest, EachFlagIsANumericComparisonWithItsVersion)
{
    EXPECT_LT(CompareSystemVersions("9.1", "10.0"), 0) << "numbers, not characters";
    EXPECT_EQ(CompareSystemVersions("13", "13.0"), 0);
    EXPECT_GT(CompareSystemVersions("11.0.1", "11.0"), 0);
    EXPECT_LT(CompareSystemVersions(nullptr, "8.1"), 0);

    struct Case
    {
        const char* system;
        int setCount; // the flags are in rising order: the first setCount are on
    };
    const Case cases[] = {{"8.0", 0}, {"8.1", 1}, {"9.1", 5}, {"9.3.5", 5}, {"10.3", 9}, {"12.4", 12}, {"13.0", 13}, {"17.2", 13}, {"", 0}};
    for (const Case& c : cases)
    {
        InitSystemVersionFlags(c.system);
        for (int flag = 0; flag < kSystemVersionFlagCount; ++flag)
            EXPECT_EQ(IsSystemVersionFlagSet(SystemVersionFlag(flag)), flag < c.setCount) << c.system << " against " << SystemVersionOfFlag(SystemVersionFlag(flag));
        EXPECT_EQ(HostIsIOS91OrLater(), c.setCount >= 5 ? 1 : 0) << c.system;
    }
    InitSystemVersionFlags("14.4");
}

TEST_F(LifecycleTest, ASecondLaunchIsAProgrammingError)
{
    ASSERT_TRUE(Launch());
    LogCapture capture;
    EXPECT_FALSE(m_Controller->DidFinishLaunching());
    EXPECT_TRUE(capture.HasMessage("[RederAppController selectRenderingApi] called twice"));
    EXPECT_EQ(capture.Records().back().type, LogType::Assert);
    EXPECT_TRUE(m_Controller->IsEngineReady()) << "the running engine is left as it was";
}

TEST_F(LifecycleTest, DefaultOrientationSettingsRequestTheirCodes)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {3, 3}, {2, 4}, {4, 5}};
    for (const auto& [setting, code] : cases)
    {
        PlayerClearOrientationRequest();
        Settings().defaultScreenOrientation = setting;
        ApplyStartupOrientationSettings();
        EXPECT_TRUE(PlayerHasOrientationRequest()) << setting;
        EXPECT_EQ(PlayerRequestedOrientation(), code) << setting;
        EXPECT_EQ(PlayerAutorotationEnabled(), code == 5 ? 1 : 0);
    }
}

TEST_F(LifecycleTest, AQuitEndsTheRunWithTheScriptsCodeOrRunsTheQuitHandler)
{
    ASSERT_TRUE(Launch());
    m_Engine.quitRequest = 1;
    m_Engine.quitCode = 7;
    Tick();
    EXPECT_TRUE(m_Controller->IsExitRequested());
    EXPECT_EQ(m_Controller->GetExitCode(), 7);
    EXPECT_EQ(m_Engine.cleanups, 1);
    EXPECT_TRUE(m_Controller->IsInactive());

    m_Controller.reset();
    m_Engine = RecordingEngine();
    ASSERT_TRUE(Launch());
    int handled = 0;
    m_Controller->SetQuitHandler([&handled] { ++handled; });
    m_Engine.quitRequest = 1;
    Tick();
    Tick();
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(m_Controller->IsExitRequested()) << "the host stays alive";
    EXPECT_EQ(m_Engine.frames, 3u) << "and inactive";
    EXPECT_EQ(m_Engine.cleanups, 1);
    m_Controller->WillTerminate();
    EXPECT_EQ(m_Engine.cleanups, 1) << "the engine is shut down once";
}

TEST(LifecycleDeathTest, PauseQueriesBeforeTheRuntimeStartAnswerPaused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CleanupEngineRuntime();
            testing::internal::CaptureStdout();
            const int paused = RederIsPaused();
            RederPause(0);
            const std::string out = testing::internal::GetCapturedStdout();
            std::fprintf(stderr, "paused %d, printed [%s]", paused, out.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "paused 1, printed \\[RederIsPaused called while reder runtime is not inited, ignoring\\.\n"
        "RederPause called while reder runtime is not inited, ignoring\\.\n\\]");
}

TEST_F(LifecycleTest, ASnapshotCoversTheGameWhileInactiveUnlessTheActivationComesFirst)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Launch());
    HostRunLoop& runLoop = GetMainRunLoop();
    m_Controller->WillResignActive();
    EXPECT_FALSE(m_Controller->HasSnapshotController()) << "shown from the main queue";
    runLoop.RunTurn();
    EXPECT_TRUE(m_Controller->HasSnapshotController());
    m_Controller->DidBecomeActive();
    runLoop.RunTurn();
    EXPECT_FALSE(m_Controller->HasSnapshotController());

    m_Controller->WillResignActive();
    m_Controller->DidBecomeActive();
    runLoop.RunTurn();
    EXPECT_FALSE(m_Controller->HasSnapshotController()) << "the application was active again when the queue ran";

    Settings().iosUseCustomAppBackgroundBehavior = true;
    m_Controller->WillResignActive();
    runLoop.RunTurn();
    EXPECT_FALSE(m_Controller->HasSnapshotController()) << "custom background behaviour: no pause, no snapshot";
    testing::internal::GetCapturedStdout();
}

struct ListenerLog
{
    std::vector<std::string> calls;
};

TEST_F(LifecycleTest, ListenersHearOnlyTheEventsTheyAnswerUntilRemoved)
{
    ListenerLog log;
    LifeCycleListener listener{};
    listener.user = &log;
    listener.didBecomeActive = [](void* user, const Notification& notification) { static_cast<ListenerLog*>(user)->calls.push_back(notification.name); };
    listener.willTerminate = listener.didBecomeActive;
    HostAddAppDelegateListener(&listener);

    testing::internal::CaptureStdout();
    ASSERT_TRUE(Launch());
    m_Controller->WillResignActive();
    m_Controller->DidBecomeActive();
    m_Controller->WillTerminate();
    HostRemoveAppDelegateListener(&listener);
    m_Controller->DidBecomeActive();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.calls, (std::vector<std::string>{kApplicationDidBecomeActiveNotification, kApplicationDidBecomeActiveNotification,
                                                   kApplicationWillTerminateNotification}));
}

struct PostedRecords
{
    std::vector<std::string> names;
    const LaunchOptions* launch = nullptr;
    std::string url, source;
    bool annotation = false;
    std::string alert;
    std::string session;
    std::function<void()> completion;
};

void RecordPosted(void* user, const Notification& notification)
{
    PostedRecords& records = *static_cast<PostedRecords*>(user);
    const std::string name = notification.name;
    records.names.push_back(name);
    if (name == "kRederWillFinishLaunchingWithOptions")
        records.launch = static_cast<const LaunchOptions*>(notification.userInfo);
    if (name == "kRederOnOpenURL")
    {
        const OpenURLUserInfo& info = *static_cast<const OpenURLUserInfo*>(notification.userInfo);
        records.url = info.url != nullptr ? info.url : "(none)";
        records.source = info.sourceApplication != nullptr ? info.sourceApplication : "(none)";
        records.annotation = info.annotation != nullptr;
    }
    if (name == "kRederDidReceiveLocalNotification")
        records.alert = static_cast<const LocalNotification*>(notification.userInfo)->alertBody;
    if (name == "kRederHandleEventsForBackgroundURLSession")
    {
        const BackgroundURLSessionUserInfo& info = *static_cast<const BackgroundURLSessionUserInfo*>(notification.userInfo);
        records.session = info.identifier;
        records.completion = info.completionHandler; // kept past the notice
    }
}

TEST_F(LifecycleTest, UrlsAndNotificationsReachPlugInsWithWhatThePlatformGave)
{
    PostedRecords records;
    NotificationCenter& center = GetDefaultNotificationCenter();
    for (const char* name : {"kRederWillFinishLaunchingWithOptions", "kRederOnOpenURL", "kRederDidReceiveLocalNotification",
                             "kRederHandleEventsForBackgroundURLSession"})
        center.AddObserver(name, &RecordPosted, &records);

    testing::internal::CaptureStdout();
    const LocalNotification launchedFrom{"Your energy is full"};
    LaunchOptions options;
    options.localNotification = &launchedFrom;
    m_Controller.reset(new RederAppController(m_Engine, *m_View, "/bundle", 0));
    const size_t keptBefore = GetKeptLaunchPayloads().size();
    ASSERT_TRUE(m_Controller->DidFinishLaunching(options));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(records.launch, nullptr);
    EXPECT_EQ(records.launch->localNotification, &launchedFrom);
    ASSERT_EQ(GetKeptLaunchPayloads().size(), keptBefore + 1);
    const auto* kept = static_cast<const LocalNotification*>(GetKeptLaunchPayloads().back()->notification);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, &launchedFrom) << "the record holds the host's own copy";
    EXPECT_EQ(kept->alertBody, "Your energy is full");
    // A record the engine destroys gives its copy back to the host (the leak checker sees it).
    DestroyLocalNotificationRecord(NewLocalNotificationRecord(new LocalNotification(launchedFrom)));

    EXPECT_TRUE(m_Controller->OpenURL("reder://level/3", nullptr, nullptr));
    EXPECT_EQ(records.url, "reder://level/3");
    EXPECT_EQ(records.source, "(none)") << "a key without a value is left out";
    EXPECT_FALSE(records.annotation);
    m_Controller->OpenURL("reder://menu", "com.example.app", "note");
    EXPECT_EQ(records.source, "com.example.app");
    EXPECT_TRUE(records.annotation);

    m_Controller->DidReceiveLocalNotification(LocalNotification{"Come back"});
    EXPECT_EQ(records.alert, "Come back");

    int completions = 0;
    m_Controller->HandleEventsForBackgroundURLSession("downloads", [&completions] { ++completions; });
    EXPECT_EQ(records.session, "downloads");
    ASSERT_TRUE(records.completion);
    records.completion();
    EXPECT_EQ(completions, 1);
    center.RemoveObserver(&RecordPosted, &records);
}

// Terminating before the engine is ready cleans up no engine, but the motion sensors stop.
TEST_F(LifecycleTest, TerminatingBeforeTheEngineIsReadyStillStopsTheMotionSensors)
{
    m_Controller.reset(new RederAppController(m_Engine, *m_View, "/bundle", 0));
    ASSERT_TRUE(m_Controller->DidFinishLaunching());
    HostStartMotionSensors();
    ASSERT_NE(HostMotionManager(), nullptr);
    m_Controller->WillTerminate();
    EXPECT_EQ(m_Engine.cleanups, 0);
    EXPECT_EQ(HostMotionManager(), nullptr);
}

// The root controller's appearance as plug-ins hear it.
struct AppearanceNames
{
    AppearanceNames()
    {
        for (const char* name : {"kRederViewWillAppear", "kRederViewDidAppear", "kRederViewWillDisappear", "kRederViewDidDisappear"})
            GetDefaultNotificationCenter().AddObserver(name, &Record, this);
    }
    ~AppearanceNames() { GetDefaultNotificationCenter().RemoveObserver(&Record, this); }
    static void Record(void* user, const Notification& notification)
    {
        static_cast<AppearanceNames*>(user)->names.push_back(notification.name);
        static_cast<AppearanceNames*>(user)->objects.push_back(notification.object);
    }
    std::vector<std::string> names;
    std::vector<const void*> objects;
};

TEST_F(LifecycleTest, ARootSwapPostsTheOldControllersDisappearanceThenTheNewOnesAppearance)
{
    AppearanceNames posted;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Launch());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(posted.names, (std::vector<std::string>{"kRederViewWillAppear", "kRederViewDidAppear"})) << "the game UI shown";
    const void* oldRoot = m_Controller->rootViewController();
    ASSERT_NE(oldRoot, nullptr);
    EXPECT_NE(oldRoot, static_cast<const void*>(m_Controller.get())) << "not the application controller";
    EXPECT_EQ(posted.objects, (std::vector<const void*>{oldRoot, oldRoot}));
    EXPECT_EQ(static_cast<const void*>(&HostRootViewController()), oldRoot) << "what Game Center presents on";

    posted.names.clear();
    posted.objects.clear();
    static_cast<ScreenManagerIPhone*>(GetScreenManagerPtr())->RequestOrientation(3);
    Tick();
    ASSERT_EQ(m_Controller->GetRootControllerSlot(), 3);
    EXPECT_EQ(posted.names,
              (std::vector<std::string>{"kRederViewWillDisappear", "kRederViewDidDisappear", "kRederViewWillAppear", "kRederViewDidAppear"}));
    const void* newRoot = m_Controller->rootViewController();
    EXPECT_NE(newRoot, oldRoot);
    EXPECT_EQ(posted.objects, (std::vector<const void*>{oldRoot, oldRoot, newRoot, newRoot}));
    EXPECT_EQ(static_cast<const void*>(&HostRootViewController()), newRoot);
}
} // namespace
