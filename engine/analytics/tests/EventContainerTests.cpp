#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include "engine/analytics/EventContainer.h"
#include "tests/support/TestRunFolder.h"

namespace
{
uint64_t FixedSecond()
{
    return 1700000000;
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}
} // namespace

class EventContainerFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = TestRunFolder() + "/reder-events-XXXXXX";
        m_Folder = ::mkdtemp(pattern.data());
        SetEventContainerClock(&FixedSecond);
    }
    void TearDown() override { SetEventContainerClock(nullptr); }

    std::string m_Folder;
    char m_Buffer[2048];
};

TEST_F(EventContainerFolder, ASavedContainerLoadsBackWithItsFlags)
{
    EventContainer saved(m_Folder);
    saved.SetSessionHeader(R"({"sessionid":1})");
    saved.AddEvent(R"({"type":"a"})", 0);
    saved.AddEvent(R"({"type":"b"})", kEventFlagFlush | kEventFlagSave);
    saved.progress = 1;
    ASSERT_TRUE(saved.Save());
    EXPECT_FALSE(saved.IsDirty());
    EXPECT_FALSE(Exists(saved.GetPath() + "/g"));
    EXPECT_EQ(ReadText(saved.GetPath() + "/c"), "2");
    EXPECT_EQ(ReadText(saved.GetPath() + "/e"), "(s)|{\"sessionid\":1}\n{\"type\":\"a\"}\n(3){\"type\":\"b\"}\n");

    EventContainer loaded(m_Folder);
    ASSERT_TRUE(loaded.Load(saved.GetName(), m_Buffer, sizeof(m_Buffer)));
    EXPECT_EQ(loaded.GetSessionHeader(), R"({"sessionid":1})");
    EXPECT_EQ(loaded.GetGroup(), "");
    ASSERT_EQ(loaded.GetEventCount(), 2u);
    EXPECT_EQ(loaded.GetContent().flags[1], 3u);
    EXPECT_EQ(loaded.GetContent().flaggedCount, 1u);
    EXPECT_EQ(loaded.progress, 1u);
    EXPECT_EQ(loaded.GetId(), saved.GetId());
}

TEST_F(EventContainerFolder, EventLinesParseTheirFlagsOrStayWhole)
{
    ContainerContent content;
    for (const char* line : {"(2)text", "(x)text", "(no close", "(7)", "plain", "", "(g)|kind|url"})
        content.ParseLine(line);
    ASSERT_EQ(content.events.size(), 5u);
    EXPECT_EQ(content.events[0], "text");
    EXPECT_EQ(content.flags[0], 2u);
    EXPECT_EQ(content.events[1], "(x)text");
    EXPECT_EQ(content.flags[1], 0u);
    EXPECT_EQ(content.events[2], "(no close");
    EXPECT_EQ(content.events[3], "");
    EXPECT_EQ(content.flags[3], 7u);
    EXPECT_EQ(content.groupText, "kind|url");
    EXPECT_EQ(content.flaggedCount, 1u);
}

TEST_F(EventContainerFolder, IdsCountersAndSessionKeys)
{
    EventContainer first(m_Folder), second(m_Folder);
    first.AddEvent("{}", 0);
    second.AddEvent("{}", 0);
    EXPECT_EQ(first.GetCreatedSeconds(), second.GetCreatedSeconds());
    EXPECT_EQ(uint16_t(second.GetCounter()), uint16_t(first.GetCounter() + 1));
    EXPECT_LT(first.GetId(), second.GetId());

    std::string name = "170000000000123.abcdef01";
    ASSERT_EQ(::mkdir((m_Folder + "/" + name).c_str(), 0755), 0);
    std::ofstream(m_Folder + "/" + name + "/s") << "{}";
    std::ofstream(m_Folder + "/" + name + "/p") << "7";
    EventContainer loaded(m_Folder);
    ASSERT_TRUE(loaded.Load(name, m_Buffer, sizeof(m_Buffer)));
    EXPECT_EQ(loaded.GetCounter(), 123u);
    EXPECT_EQ(loaded.GetCreatedSeconds(), 1700000000u);
    EXPECT_EQ(loaded.SessionKey(), 0u);
    EXPECT_EQ(loaded.progress, 7u);
    EXPECT_EQ(EventContainer::SessionKeyOfName("5.12ab"), 12u);
    EXPECT_EQ(EventContainer::SessionKeyOfName("5"), 0u);
}

TEST_F(EventContainerFolder, SmallBuffersAndCutFilesLoseOnlyTheUnterminatedLine)
{
    std::string name = "1.2";
    ASSERT_EQ(::mkdir((m_Folder + "/" + name).c_str(), 0755), 0);
    std::ofstream(m_Folder + "/" + name + "/e") << "(s)|head\n(1)first event\nsecond\nthird without end";
    EventContainer loaded(m_Folder);
    char tiny[3];
    ASSERT_TRUE(loaded.Load(name, tiny, sizeof(tiny)));
    ASSERT_EQ(loaded.GetEventCount(), 2u);
    EXPECT_EQ(loaded.GetContent().events[0], "first event");
    EXPECT_EQ(loaded.GetContent().events[1], "second");
    EXPECT_EQ(loaded.GetSessionHeader(), "head");
}

TEST_F(EventContainerFolder, NamesThatAreNotOnePlainComponentAreRefused)
{
    EventContainer container(m_Folder);
    for (const char* name : {"", ".", "..", "../outside", "a/b"})
        EXPECT_FALSE(container.Load(name, m_Buffer, sizeof(m_Buffer))) << name;
}

TEST_F(EventContainerFolder, AFailedSaveKeepsTheContainerDirty)
{
    EventContainer container(m_Folder + "/missing-parent");
    container.AddEvent("{}", 0);
    EXPECT_FALSE(container.Save());
    EXPECT_TRUE(container.IsDirty());
    container.SetFolder(m_Folder);
    EXPECT_TRUE(container.Save());
    EXPECT_FALSE(container.IsDirty());
}
