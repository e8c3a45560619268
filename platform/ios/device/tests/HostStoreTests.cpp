// The host's stores and clocks: the user defaults, the real-time clock and the display records.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "platform/ios/app/RealtimeClock.h"
#include "platform/ios/display/DisplayRecords.h"
#include "platform/linux/defaults/JsonUserDefaults.h"
#include "tests/support/TestRunFolder.h"

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class UserDefaultsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = TestRunFolder() + "/reder-defaults-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        m_Path = m_Root + "/Preferences/com.reder.test.json";
    }
    void TearDown() override { std::filesystem::remove_all(m_Root); }

    std::string m_Root;
    std::string m_Path;
};

TEST_F(UserDefaultsTest, ValuesSurviveARestartWithTheirKinds)
{
    {
        JsonUserDefaults defaults;
        std::string message;
        ASSERT_TRUE(defaults.Load(m_Path, message));
        EXPECT_EQ(defaults.GetKind("level"), UserDefaults::kNone);
        defaults.SetInteger("level", 7);
        defaults.SetInteger("big", INT64_MIN);
        defaults.SetDouble("volume", 2.0);
        defaults.SetDouble("odd", NAN);
        defaults.SetText("name", "H\xc3\xa9ro \"quoted\"");
        defaults.SetText("gone", "x");
        defaults.Remove("gone");
        ASSERT_TRUE(defaults.Synchronize()) << defaults.GetLastError();
    }
    JsonUserDefaults again;
    std::string message;
    ASSERT_TRUE(again.Load(m_Path, message));
    EXPECT_EQ(message, "");
    int64_t integer = 0;
    double number = 0;
    std::string text;
    EXPECT_EQ(again.GetKind("level"), UserDefaults::kInteger);
    EXPECT_TRUE(again.GetInteger("level", integer));
    EXPECT_EQ(integer, 7);
    EXPECT_TRUE(again.GetInteger("big", integer));
    EXPECT_EQ(integer, INT64_MIN);
    EXPECT_EQ(again.GetKind("volume"), UserDefaults::kDouble) << "a whole double stays a double";
    EXPECT_TRUE(again.GetDouble("volume", number));
    EXPECT_EQ(number, 2.0);
    EXPECT_TRUE(again.GetDouble("odd", number));
    EXPECT_TRUE(std::isnan(number));
    EXPECT_TRUE(again.GetText("name", text));
    EXPECT_EQ(text, "H\xc3\xa9ro \"quoted\"");
    EXPECT_EQ(again.GetKind("gone"), UserDefaults::kNone);
    EXPECT_FALSE(again.GetInteger("name", integer)) << "no value of another kind is converted";
}

// A synchronise that would write what the file holds, as this store wrote or read it, leaves the
// file alone; a changed value, or a file someone else replaced or removed, is written again.
TEST_F(UserDefaultsTest, ASynchroniseWritesOnlyWhatTheFileDoesNotHold)
{
    // A write makes a new file while the old one still exists, so a write shows as a new inode.
    auto inode = [this] {
        struct stat status{};
        return stat(m_Path.c_str(), &status) == 0 ? uint64_t(status.st_ino) : 0;
    };
    JsonUserDefaults defaults;
    std::string message;
    ASSERT_TRUE(defaults.Load(m_Path, message));
    defaults.SetInteger("coins", 12);
    ASSERT_TRUE(defaults.Synchronize());
    const uint64_t written = inode();
    ASSERT_NE(written, 0u);
    ASSERT_TRUE(defaults.Synchronize());
    EXPECT_EQ(inode(), written) << "the same values again: no new file";
    defaults.SetInteger("coins", 12);
    ASSERT_TRUE(defaults.Synchronize());
    EXPECT_EQ(inode(), written) << "a value set to what it was";

    JsonUserDefaults reloaded;
    ASSERT_TRUE(reloaded.Load(m_Path, message));
    ASSERT_TRUE(reloaded.Synchronize());
    EXPECT_EQ(inode(), written) << "the values as they were read";
    reloaded.SetInteger("coins", 13);
    ASSERT_TRUE(reloaded.Synchronize());
    EXPECT_NE(inode(), written);

    std::filesystem::remove(m_Path);
    ASSERT_TRUE(reloaded.Synchronize());
    EXPECT_EQ(ReadFile(m_Path), "{\"coins\":13}\n") << "a removed file is written again";
}

TEST_F(UserDefaultsTest, AFailedWriteLeavesThePreviousFileWhole)
{
    JsonUserDefaults defaults;
    std::string message;
    ASSERT_TRUE(defaults.Load(m_Path, message));
    defaults.SetInteger("coins", 12);
    ASSERT_TRUE(defaults.Synchronize());
    const std::string before = ReadFile(m_Path);

    // A file-size limit makes the write fail even for a user the file system lets do anything.
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = original;
    limited.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    defaults.SetText("story", std::string(4096, 'x').c_str());
    const bool written = defaults.Synchronize();
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_NE(defaults.GetLastError().find(m_Path), std::string::npos) << defaults.GetLastError();
    EXPECT_EQ(ReadFile(m_Path), before);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_Root + "/Preferences"))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(UserDefaultsTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty)
{
    const std::string texts[] = {"{\"coins\": 12,", "[1, 2]", std::string(100000, '[') + std::string(100000, ']'), "{\"a\": 1} trailing"};
    for (const std::string& text : texts)
    {
        std::filesystem::create_directories(m_Root + "/Preferences");
        std::ofstream(m_Path, std::ios::binary) << text;
        JsonUserDefaults defaults;
        std::string message;
        EXPECT_FALSE(defaults.Load(m_Path, message)) << text.substr(0, 20);
        EXPECT_NE(message.find("moved to '" + m_Path + ".corrupt'"), std::string::npos) << message;
        EXPECT_EQ(defaults.GetKind("coins"), UserDefaults::kNone);
        EXPECT_EQ(ReadFile(m_Path + ".corrupt"), text);
        EXPECT_FALSE(std::filesystem::exists(m_Path));
        defaults.SetInteger("coins", 1);
        EXPECT_TRUE(defaults.Synchronize());
        std::filesystem::remove(m_Path);
    }

    std::ofstream(m_Path, std::ios::binary) << "{\"flag\": true, \"coins\": 3, \"list\": []}";
    JsonUserDefaults defaults;
    std::string message;
    EXPECT_TRUE(defaults.Load(m_Path, message));
    EXPECT_NE(message.find("'flag', 'list'"), std::string::npos) << message;
    int64_t coins = 0;
    EXPECT_TRUE(defaults.GetInteger("coins", coins));
    EXPECT_EQ(coins, 3);
}

int64_t s_Wall = 0;
int64_t s_Boot = 0;
int s_BootReads = 0;

TEST(RealtimeClockTest, TheFirstReadingIsZeroAndTheBootTimeIsReadAgainOnlyAfterAFrameOrMore)
{
    SetRealtimeClockSources([] { return s_Wall; }, [] { ++s_BootReads; return s_Boot; });
    s_Wall = 1000000000;
    s_Boot = 10;
    EXPECT_EQ(ElapsedRealtimeSeconds(), 0.0);
    EXPECT_EQ(s_BootReads, 1);
    s_Wall += 33000;
    s_Boot = 1000; // the wall clock was set; not looked at yet
    EXPECT_NEAR(ElapsedRealtimeSeconds(), 0.033, 1e-9);
    EXPECT_EQ(s_BootReads, 1);
    s_Wall += 33001;
    EXPECT_NEAR(ElapsedRealtimeSeconds(), 0.066001 - 0.00099, 1e-9);
    EXPECT_EQ(s_BootReads, 2);
    SetRealtimeClockSources(nullptr, nullptr);
    EXPECT_EQ(ElapsedRealtimeSeconds(), 0.0);
    EXPECT_GE(ElapsedRealtimeSeconds(), 0.0);
}

int s_ResolutionAsks = 0;

TEST(DisplayRecordsTest, ADisplayIsAskedForItsSizeOnceBetweenListUpdates)
{
    SetDisplayRenderingResolutionQuery([](void*, int32_t* width, int32_t* height) {
        ++s_ResolutionAsks;
        *width = 1125;
        *height = 2436;
    });
    int main = 0, second = 0;
    void* handles[] = {&main, nullptr, &second};
    UpdateDisplayList(handles, 3);
    EXPECT_EQ(GetDisplayRecord(-1), nullptr);
    EXPECT_EQ(GetDisplayRecord(3), nullptr);
    EXPECT_EQ(GetDisplayRecord(1), nullptr) << "a slot whose display has gone";
    EXPECT_EQ(s_ResolutionAsks, 0);
    DisplayRecord* record = GetDisplayRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->renderingWidth, 1125);
    EXPECT_EQ(GetDisplayRecord(0), record);
    EXPECT_EQ(s_ResolutionAsks, 1);
    UpdateDisplayList(handles, 3);
    GetDisplayRecord(0);
    EXPECT_EQ(s_ResolutionAsks, 2);
    EXPECT_TRUE(IsMainDisplay(0));
    EXPECT_FALSE(IsMainDisplay(2));
    SetDisplayRenderingResolutionQuery(nullptr);
    UpdateDisplayList(nullptr, 0);
}
} // namespace
