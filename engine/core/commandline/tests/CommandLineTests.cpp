#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogSystem.h"

namespace
{
const int32_t kCommandLineDefaultTraceTypes[kLogTypeCount] = {1, 1, 1, 0, 1, 1};

class CommandLineTest : public testing::Test
{
protected:
    void TearDown() override
    {
        StoreCommandLine(0, nullptr);
        OverrideAllStackTraceLogTypes(kNoStackTraceOverride);
        for (int32_t type = 0; type < kLogTypeCount; ++type)
            SetStackTraceLogTypeFromSettings(type, kCommandLineDefaultTraceTypes[type]);
    }

    // The stored vector is not copied, so the fixture keeps the texts alive.
    void Store(std::initializer_list<const char*> arguments)
    {
        m_Texts.assign(arguments.begin(), arguments.end());
        m_Pointers.clear();
        for (std::string& text : m_Texts)
            m_Pointers.push_back(text.data());
        StoreCommandLine(int32_t(m_Pointers.size()), m_Pointers.data());
    }

    static std::vector<std::string> Values(const char* name)
    {
        std::vector<std::string> values;
        for (const core::string& value : GetCommandLineValues(name))
            values.emplace_back(value.data(), value.size());
        return values;
    }

    static std::vector<int32_t> StackTraceLogTypes()
    {
        std::vector<int32_t> types;
        for (int32_t type = 0; type < kLogTypeCount; ++type)
            types.push_back(GetStackTraceLogType(LogType(type)));
        return types;
    }

    std::vector<std::string> m_Texts;
    std::vector<char*> m_Pointers;
};

TEST_F(CommandLineTest, SwitchesMatchWithoutRegardToCase)
{
    for (const char* argument : {"-BatchMode", "-BATCHMODE", "-batchmode"})
    {
        Store({"player", argument});
        EXPECT_TRUE(InBatchMode()) << argument;
        EXPECT_FALSE(InInteractiveMode());
    }
    for (const char* argument : {"batchmode", "--batchmode", "-batchmodes", "-batch"})
    {
        Store({"player", argument});
        EXPECT_FALSE(InBatchMode()) << argument;
        EXPECT_TRUE(InInteractiveMode());
    }
    // The program path takes part like any other argument.
    Store({"-automated"});
    EXPECT_FALSE(InInteractiveMode());
    EXPECT_TRUE(HasCommandLineSwitch("AUTOMATED"));
    EXPECT_FALSE(HasCommandLineSwitch("automate"));
}

TEST_F(CommandLineTest, ModeFlags)
{
    Store({"player", "-runEditorTests"});
    EXPECT_FALSE(InInteractiveMode());
    Store({"player", "-runTests"});
    EXPECT_FALSE(InInteractiveMode());

    Store({"player", "-batchmode"});
    EXPECT_FALSE(InHeadlessMode());
    Store({"player", "-batchmode", "-nographics"});
    EXPECT_TRUE(InHeadlessMode());
    Store({"player", "-headless"});
    EXPECT_TRUE(InHeadlessMode());
    EXPECT_TRUE(InInteractiveMode());
    SetBatchModeFlag(true);
    EXPECT_TRUE(InBatchMode());
    SetBatchModeFlag(false);
    EXPECT_FALSE(InBatchMode());
}

TEST_F(CommandLineTest, HeadlessFromTheBootConfiguration)
{
    Store({"player"});
    EXPECT_FALSE(InHeadlessMode());
    GetBootConfigData().AddValue("headless", nullptr);
    EXPECT_TRUE(InHeadlessMode());
    GetBootConfigData().RemoveAll();
}

TEST_F(CommandLineTest, Values)
{
    using V = std::vector<std::string>;
    Store({"player", "-size", "10", "-5", "-", "x y", "-next", "a", "-size", "later", "-empty", "", "-last"});
    EXPECT_EQ(Values("size"), (V{"10", "-5", "-", "x y"}));   // only the first occurrence counts
    EXPECT_EQ(Values("SIZE"), (V{"10", "-5", "-", "x y"}));
    EXPECT_EQ(Values("next"), (V{"a"}));
    EXPECT_EQ(Values("empty"), V{});                           // an empty argument ends the values
    EXPECT_EQ(Values("last"), V{});
    EXPECT_EQ(Values("missing"), V{});
    EXPECT_EQ(std::string(GetFirstCommandLineValue("next").c_str()), "a");
    EXPECT_TRUE(GetFirstCommandLineValue("last").empty());
    EXPECT_TRUE(GetFirstCommandLineValue("missing").empty());
    // A name given as a reference into a longer text is matched by its own length.
    const char* text = "nextXYZ";
    EXPECT_TRUE(HasCommandLineSwitch(core::string::CreateReference(text, 4)));

    Store({"player", "-a", "\xC3\xA9t\xC3\xA9"});
    EXPECT_EQ(Values("a"), (V{"\xC3\xA9t\xC3\xA9"}));
    Store({"player", "-a", "-\xC3\xA9t\xC3\xA9"});   // '-' followed by a non-ASCII byte is a switch
    EXPECT_EQ(Values("a"), V{});
}

TEST_F(CommandLineTest, StackTraceLogTypeValueIsCaseSensitive)
{
    Store({"player", "-stackTraceLogType", "full"});
    EXPECT_EQ(StackTraceLogTypes(), (std::vector<int32_t>{1, 1, 1, 0, 1, 1}));
    Store({"player", "-stackTraceLogType", "Full"});
    EXPECT_EQ(StackTraceLogTypes(), (std::vector<int32_t>{2, 2, 2, 2, 2, 2}));
    Store({"player", "-STACKTRACELOGTYPE", "None"});
    EXPECT_EQ(StackTraceLogTypes(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
    // The override holds when the player settings load later.
    SetStackTraceLogTypeFromSettings(int32_t(LogType::Error), kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(LogType::Error), kStackTraceLogNone);
}

TEST_F(CommandLineTest, ForceFullStacktraceSelectsTypes)
{
    Store({"player", "-forceFullStacktrace", "Error", "Warning", "-other", "Log"});
    EXPECT_EQ(StackTraceLogTypes(), (std::vector<int32_t>{2, 1, 2, 0, 1, 1}));

    TearDown();
    Store({"player", "-forceFullStacktrace", "-5", "Log", "exception", "Debug"});
    EXPECT_EQ(StackTraceLogTypes(), (std::vector<int32_t>{1, 1, 1, 2, 1, 2}));
}
}
