#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/analytics/ConfigDocument.h"
#include "engine/analytics/ConfigStore.h"

namespace
{
struct ConfigListenerLog
{
    std::vector<std::string> sections;   // "key:present"
    std::vector<std::string> updates;    // "fromServer,changed,code"
};

void OnSection(void* data, const char* key, const ConfigDocument& document, bool, bool present)
{
    static_cast<ConfigListenerLog*>(data)->sections.push_back(std::string(key) + ":" + (present ? "1" : "0") + (document.json.IsObject() ? "" : "!"));
}

void OnUpdate(void* data, bool fromServer, bool changed, int64_t code)
{
    static_cast<ConfigListenerLog*>(data)->updates.push_back(std::to_string(fromServer) + "," + std::to_string(changed) + "," + std::to_string(code));
}

const char kTypedDocument[] =
    R"({"a": 1, "b": 3000000000, "c": 18446744073709551615, "d": 1.5, "e": true, "f": "x", "g": [1, "y"], "h": {"i": 2}})";
} // namespace

TEST(ConfigStore, ValuesGetTheirKinds)
{
    ConfigMembers members = ConfigStore::ParseMembers(kTypedDocument);
    const std::pair<const char*, int32_t> kinds[] = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}, {"g", 7}, {"h", 8}};
    for (const auto& kind : kinds)
        EXPECT_EQ(members.at(kind.first).kind, kind.second) << kind.first;
    EXPECT_EQ(members.at("g").items.at(1).text, "y");
    EXPECT_EQ(members.at("h").members.at("i").number, 2);
    EXPECT_EQ(uint64_t(members.at("c").number), 18446744073709551615u);
    EXPECT_EQ(ConfigStore::GetSection(members, "f"), nullptr);
    ASSERT_NE(ConfigStore::GetSection(members, "h"), nullptr);
}

TEST(ConfigStore, NumbersReadThroughGetNumber)
{
    ConfigMembers members = ConfigStore::ParseMembers(R"({"neg": -2.5, "pos": 2.9, "small": -7, "flag": true, "text": "5"})");
    EXPECT_EQ(ConfigStore::GetNumber(members, "neg", 9), 0);
    EXPECT_EQ(ConfigStore::GetNumber(members, "pos", 9), 2);
    EXPECT_EQ(ConfigStore::GetNumber(members, "small", 9), -7);
    EXPECT_EQ(ConfigStore::GetNumber(members, "flag", 9), 1);
    EXPECT_EQ(ConfigStore::GetNumber(members, "text", 9), 9);
    EXPECT_EQ(ConfigStore::GetNumber(members, "missing", 9), 9);
}

TEST(ConfigStore, OnlyAChangedDocumentReachesTheSectionListeners)
{
    ConfigStore* store = new ConfigStore();
    ConfigListenerLog log;
    store->SectionListeners("connect").RegisterCallback(&OnSection, &log);
    store->SectionListeners("analytics").RegisterCallback(&OnSection, &log);
    store->UpdateListeners().RegisterCallback(&OnUpdate, &log);

    EXPECT_TRUE(store->Update(R"({"analytics": {"enabled": true}})", true, true, 200));
    EXPECT_EQ(log.sections, (std::vector<std::string>{"analytics:1", "connect:0"}));
    EXPECT_FALSE(store->Update(R"({"analytics": {"enabled": true}})", true, true, 200));
    EXPECT_EQ(log.sections.size(), 2u);
    EXPECT_FALSE(store->Update("ignored", false, false, 0));
    store->ClearHash();
    EXPECT_TRUE(store->Update(R"({"analytics": {"enabled": true}})", false, true, 304));
    EXPECT_EQ(log.sections.size(), 4u);
    EXPECT_EQ(log.updates, (std::vector<std::string>{"1,1,200", "1,0,200", "0,0,0", "0,1,304"}));
    EXPECT_FALSE(store->IsLastFromServer());

    // Not JSON: the values empty, every section absent.
    EXPECT_TRUE(store->Update("[1, 2", true, true, 200));
    EXPECT_TRUE(store->GetValues().empty());
    EXPECT_EQ(log.sections.back(), "connect:0!");
    store->Release();
}

TEST(ConfigStore, DeepNestingStopsAtTheDepthLimit)
{
    std::string deep = R"({"x": )" + std::string(10000, '[') + std::string(10000, ']') + "}";
    ConfigMembers members = ConfigStore::ParseMembers(deep);
    const ConfigItem* item = &members.at("x");
    int depth = 1;
    while (item->kind == ConfigItem::kArray && !item->items.empty())
    {
        item = &item->items[0];
        ++depth;
    }
    EXPECT_LE(depth, ConfigStore::kMaximumDepth + 1);
}
