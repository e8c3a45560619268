// Crash capture end to end: a forked child sets up the kit, records a managed exception and log
// messages, then traps; the parent's set-up over the same caches folder saves the report, and
// loading it gives the crash with the engine's records, once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "engine/scripting/bindings/ManagedExceptionCrash.h"
#include "engine/web/crash/CrashReportingService.h"
#include "platform/ios/app/CrashReporting.h"
#include "platform/linux/paths/HostPaths.h"
#include "platform/linux/plcrashreporter/CrashFieldWriter.h"
#include "platform/linux/plcrashreporter/RederPLCrashReporter.h"
#include "tests/support/TestRunFolder.h"

namespace
{
namespace fs = std::filesystem;

class CrashReportingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = TestRunFolder() + "/reder-crash-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Caches = pattern;
        SetHostCachesPath(m_Caches.c_str());
    }
    void TearDown() override
    {
        RederPLCrashReporter::sharedReporter().disable();
        fs::remove_all(m_Caches);
    }

    // A child that crashes with a trap after logging count messages.
    void CrashChild(int logCount, bool withException)
    {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            SetUpCrashReporting();
            LogMessageBuffer& buffer = GetCrashReportingService().GetLogBuffer();
            for (int i = 1; i <= logCount; ++i)
                buffer.Append({"log " + std::to_string(i), uint64_t(1000 + i), i, 3});
            if (withException)
                RecordManagedExceptionForCrash("System.InvalidOperationException", "the door is stuck", "Door:Open()\n");
            HostTrap();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGTRAP);
    }

    std::string m_Caches;
};

TEST_F(CrashReportingTest, ATrappedRunLeavesAReportThatTheNextRunLoadsOnce)
{
    CrashChild(13, true);
    testing::internal::CaptureStdout();
    SetUpCrashReporting();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CrashReporter: saved pending crash report."), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(CrashReportsDirectory() + "/crash-pending.plcrash"));
    size_t stamped = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(CrashReportsDirectory()))
        stamped += entry.path().filename().string().rfind("crash-1", 0) == 0 ? 1 : 0;
    EXPECT_EQ(stamped, 1u);

    CrashReport report;
    ASSERT_TRUE(LoadPendingCrashReport(report));
    EXPECT_TRUE(report.hasNativeCrash);
    EXPECT_EQ(report.signalName, "SIGTRAP");
    ASSERT_TRUE(report.hasManagedException);
    EXPECT_EQ(report.exceptionType, "System.InvalidOperationException");
    EXPECT_EQ(report.exceptionMessage, "the door is stuck");
    EXPECT_EQ(report.exceptionStackTrace, "Door:Open()\n");
    // A ring of ten that saw thirteen messages: the fourth to the thirteenth.
    ASSERT_EQ(report.logMessages.size(), 10u);
    EXPECT_EQ(report.logMessages.front().message, "log 4");
    EXPECT_EQ(report.logMessages.back().message, "log 13");
    EXPECT_EQ(report.logMessages.back().timestamp, 1013u);
    ASSERT_FALSE(report.threads.empty());
    EXPECT_TRUE(report.threads[0].crashed);
    ASSERT_FALSE(report.threads[0].frames.empty());
    EXPECT_NE(report.threads[0].frames[0].imageName, "");
    EXPECT_FALSE(fs::exists(CrashReportsDirectory() + "/crash-pending.plcrash"));
    CrashReport again;
    EXPECT_FALSE(LoadPendingCrashReport(again));
}

TEST_F(CrashReportingTest, ACrashWithoutRecordsAppendsNothing)
{
    CrashChild(0, false);
    testing::internal::CaptureStdout();
    SetUpCrashReporting();
    testing::internal::GetCapturedStdout();
    CrashReport report;
    ASSERT_TRUE(LoadPendingCrashReport(report));
    EXPECT_FALSE(report.hasManagedException);
    EXPECT_TRUE(report.logMessages.empty());
}

// Frames are matched to images by their low 36 bits; a frame outside every image is "Unknown".
TEST_F(CrashReportingTest, FramesFindTheirImagesByTheLowBitsOfTheirAddress)
{
    fs::create_directories(CrashReportsDirectory());
    const std::string path = CrashReportsDirectory() + "/crash-pending.plcrash";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    {
        CrashFieldWriter writer(fd);
        writer.Record(0x0A, [](CrashFieldWriter& w) { w.String(0x0A, "SIGSEGV", 7); });
        writer.Record(0x12, [](CrashFieldWriter& w) {
            w.Number(0x10, 1);
            w.Record(0x1A, [](CrashFieldWriter& f) { f.Number(0x08, (uint64_t(0x5A) << 40) | 0x100010); });
            w.Record(0x1A, [](CrashFieldWriter& f) { f.Number(0x08, 0x900000); });
        });
        writer.Record(0x1A, [](CrashFieldWriter& w) {
            w.String(0x0A, "game", 4);
            w.Number(0x18, 0x100000);
            w.Number(0x20, 0x1000);
        });
    }
    ::close(fd);
    CrashReport report;
    ASSERT_TRUE(LoadPendingCrashReport(report));
    ASSERT_EQ(report.threads.size(), 1u);
    ASSERT_EQ(report.threads[0].frames.size(), 2u);
    const CrashReportFrame& inside = report.threads[0].frames[0];
    EXPECT_EQ(inside.imageName, "game");
    EXPECT_TRUE(inside.isUserImage);
    EXPECT_EQ(inside.relativePc, (uint64_t(0x5A) << 40) | 0x10);
    EXPECT_EQ(report.threads[0].frames[1].imageName, "Unknown");
    EXPECT_EQ(report.threads[0].frames[1].relativePc, 0u);
}

TEST_F(CrashReportingTest, DamagedReportBytesAreRefused)
{
    fs::create_directories(CrashReportsDirectory());
    std::ofstream(CrashReportsDirectory() + "/crash-pending.plcrash", std::ios::binary) << "\x0A\xFF\xFF";
    CrashReport report;
    EXPECT_FALSE(LoadPendingCrashReport(report));
}

TEST(CrashFieldWriterTest, LengthsAreVarintsAndRecordsCountTheirFields)
{
    std::string path = TestRunFolder() + "/reder-crash-fields-XXXXXX";
    int fd = ::mkstemp(path.data());
    ASSERT_GE(fd, 0);
    const std::string message(200, 'm');
    {
        CrashFieldWriter writer(fd);
        writer.Record(0x5A, [&](CrashFieldWriter& w) { w.String(0x0A, message.data(), message.size()); });
    }
    ::close(fd);
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ::unlink(path.c_str());
    ASSERT_EQ(bytes.size(), 1u + 2u + 1u + 2u + 200u);
    EXPECT_EQ(bytes[0], 0x5A);
    EXPECT_EQ(bytes[1], 0xCB);   // 203 = 1 tag + 2 length + 200 bytes
    EXPECT_EQ(bytes[2], 0x01);
    EXPECT_EQ(bytes[3], 0x0A);
    EXPECT_EQ(bytes[4], 0xC8);   // 200
    EXPECT_EQ(bytes[5], 0x01);
}

TEST(CrashReportingCallback, ASecondInstallationOnlySaysSo)
{
    InstallCrashCallback();
    testing::internal::CaptureStderr();
    InstallCrashCallback();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Crash callback already added!\n");
}

TEST(CrashReportPaths, TheLiveReportFolderIsOnePlainComponentOfTheIdentifier)
{
    EXPECT_EQ(RederPLCrashReporter::LiveReportPath("/c", "com.reder/game"), "/c/com.reder.crashreporter.data/com.reder_game/live_report.plcrash");
    EXPECT_EQ(RederPLCrashReporter::LiveReportPath("/c", ".."), "/c/com.reder.crashreporter.data/_/live_report.plcrash");
}
} // namespace
