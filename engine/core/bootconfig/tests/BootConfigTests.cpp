#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/bootconfig/BootConfigParameter.h"
#include "engine/core/logging/LogCapture.h"
#include "tests/support/TestRunFolder.h"

namespace
{
class BootConfig : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = TestRunFolder() + "/reder-bootconfig-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override
    {
        std::remove((m_Folder + "/Data/boot.config").c_str());
        rmdir((m_Folder + "/Data").c_str());
        std::remove((m_Folder + "/boot.config").c_str());
        rmdir(m_Folder.c_str());
    }

    // Writes boot.config into the test folder and loads it with the arguments.
    bool Load(BootConfigData& store, const std::string& text, std::initializer_list<const char*> arguments = {})
    {
        FILE* file = std::fopen((m_Folder + "/boot.config").c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return store.LoadFile(arguments.begin(), int32_t(arguments.size()), "%s/%s", m_Folder.c_str(), "boot.config");
    }

    std::string m_Folder;
};

std::string Values(const BootConfigData& store, const char* key)
{
    if (!store.Contains(key))
        return "<absent>";
    std::string joined;
    for (int32_t i = 0; const char* value = store.ValueAt(key, i); ++i)
        joined += std::string(i ? "|" : "") + "[" + value + "]";
    return joined;
}

TEST_F(BootConfig, ParsesLinesIntoKeysAndValues)
{
    BootConfigData store;
    ASSERT_TRUE(Load(store,
        "  spaced = inner  blanks \t \n"
        "twice==x=y\n"
        "dup=1\r\n"
        "DUP=2\n"
        "\n\n\tkey \t=v\n"
        "empty=\n"
        "nokey\n"
        "next=1\n"
        "last"));
    EXPECT_EQ(Values(store, "spaced"), "[inner  blanks]");
    EXPECT_EQ(Values(store, "twice"), "[=x=y]");
    EXPECT_EQ(Values(store, "dup"), "[1]|[2]");
    EXPECT_EQ(Values(store, "Key"), "[v]");
    EXPECT_EQ(Values(store, "empty"), "[]");
    // A line without "=" is a key without value and does not take the next line.
    EXPECT_EQ(Values(store, "nokey"), "");
    EXPECT_EQ(Values(store, "next"), "[1]");
    EXPECT_EQ(Values(store, "last"), "");
    EXPECT_EQ(store.ValueAt("dup", 2), nullptr);
    EXPECT_EQ(store.ValueAt("missing", 0), nullptr);
}

TEST_F(BootConfig, ArgumentsReplaceTheFileValuesOfTheirKeys)
{
    BootConfigData store;
    ASSERT_TRUE(Load(store, "disable-gpu-skinning=1\nkeep=yes\n",
        {"lead", "-disable-gpu-skinning", "0", "-n", "-5", "-", "-flag"}));
    EXPECT_EQ(Values(store, "disable-gpu-skinning"), "[0]");
    EXPECT_FALSE(BootConfigParameter<bool>(store, "disable-gpu-skinning", false).Read());
    EXPECT_EQ(Values(store, "n"), "[-5]|[-]");
    EXPECT_EQ(Values(store, "keep"), "[yes]");
    EXPECT_EQ(Values(store, "flag"), "");
    EXPECT_EQ(Values(store, ""), "[lead]");

    store.LoadArguments(nullptr, 0);   // arguments only: the file's keys are gone
    EXPECT_FALSE(store.Contains("keep"));
}

TEST_F(BootConfig, MissingFileLeavesTheStoreUntouched)
{
    BootConfigData store;
    store.AddValue("kept", "1");
    EXPECT_FALSE(store.LoadFile(nullptr, 0, "%s/none/boot.config", m_Folder.c_str()));
    EXPECT_EQ(Values(store, "kept"), "[1]");
    // A folder opens but is no file: refused with an error.
    LogCapture capture;
    EXPECT_FALSE(store.LoadFile(nullptr, 0, "%s", m_Folder.c_str()));
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(Values(store, "kept"), "[1]");
}

TEST_F(BootConfig, LongFileIsReadWhole)
{
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "key" + std::to_string(i) + "=value\n";
    ASSERT_GT(text.size(), 2000u);
    BootConfigData store;
    ASSERT_TRUE(Load(store, text));
    EXPECT_EQ(Values(store, "key0"), "[value]");
    EXPECT_EQ(Values(store, "key399"), "[value]");
}

TEST_F(BootConfig, StartupWarnsWithoutFileAndUsesTheArguments)
{
    const char* process[] = {"player", "-headless", "-k", "v"};
    {
        LogCapture capture;
        LoadBootConfigAtStartup(m_Folder.c_str(), 4, process);
        EXPECT_TRUE(capture.HasMessage("no boot config - using default values"));
        EXPECT_TRUE(GetBootConfigData().Contains("headless"));
        EXPECT_EQ(Values(GetBootConfigData(), "k"), "[v]");
        EXPECT_FALSE(GetBootConfigData().Contains("player"));
        EXPECT_EQ(Values(GetBootConfigData(), ""), "<absent>");
    }

    ASSERT_EQ(mkdir((m_Folder + "/Data").c_str(), 0755), 0);
    FILE* file = std::fopen((m_Folder + "/Data/boot.config").c_str(), "wb");
    std::fputs("from-file=1\n", file);
    std::fclose(file);
    LogCapture capture;
    LoadBootConfigAtStartup(m_Folder.c_str(), 1, process);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(Values(GetBootConfigData(), "from-file"), "[1]");
    EXPECT_FALSE(GetBootConfigData().Contains("headless"));
    GetBootConfigData().RemoveAll();
}

TEST(BootConfigParameter, ReadsEachKindWithItsFallbacks)
{
    BootConfigData store;
    const char* const arguments[] = {"-bare", "-empty", "", "-yes", "YES", "-off", "Off", "-word", "maybe",
        "-int", "12abc", "-neg", "-7", "-big", "99999999999", "-text", "abc", "-uint", "42", "-minus", "-1"};
    store.LoadArguments(arguments, int32_t(std::size(arguments)));

    struct BoolCase { const char* key; bool defaultValue; bool expected; };
    const BoolCase bools[] = {
        {"missing", true, true}, {"missing", false, false}, {"bare", false, true}, {"empty", false, true},
        {"yes", false, true}, {"off", true, false}, {"word", true, true}, {"word", false, false},
    };
    for (const BoolCase& c : bools)
        EXPECT_EQ(BootConfigParameter<bool>(store, c.key, c.defaultValue).Read(), c.expected) << c.key;

    EXPECT_EQ(BootConfigParameter<int32_t>(store, "int", 10).Read(), 12);
    EXPECT_EQ(BootConfigParameter<int32_t>(store, "neg", 10).Read(), -7);
    EXPECT_EQ(BootConfigParameter<int32_t>(store, "text", 10).Read(), 10);
    EXPECT_EQ(BootConfigParameter<int32_t>(store, "bare", 10).Read(), 10);
    EXPECT_EQ(BootConfigParameter<int32_t>(store, "big", 10).Read(), 10);
    EXPECT_EQ(BootConfigParameter<uint32_t>(store, "uint", 5).Read(), 42u);
    EXPECT_EQ(BootConfigParameter<uint32_t>(store, "minus", 5).Read(), 5u);   // not wrapped to 2^32 - 1

    EXPECT_STREQ(BootConfigParameter<const char*>(store, "text", "d").Read(), "abc");
    EXPECT_STREQ(BootConfigParameter<const char*>(store, "missing", "d").Read(), "d");
    EXPECT_EQ(BootConfigParameter<const char*>(store, "bare", "d").Read(), nullptr);
}

TEST(BootConfigData, EditingKeepsOrderAndIgnoresCase)
{
    BootConfigData store;
    store.AddValue("Key", "a");
    store.AddValue("KEY", "b");
    store.AddValue("other", nullptr);
    EXPECT_STREQ(store.ValueAt("key", 1), "b");
    EXPECT_TRUE(store.Contains("OTHER"));
    store.ReplaceValues("key", "c");
    EXPECT_STREQ(store.ValueAt("key", 0), "c");
    EXPECT_EQ(store.ValueAt("key", 1), nullptr);
    store.ReplaceValues("key", nullptr);
    EXPECT_TRUE(store.Contains("key"));
    EXPECT_EQ(store.ValueAt("key", 0), nullptr);
    store.RemoveAll();
    EXPECT_FALSE(store.Contains("key"));
}
}
