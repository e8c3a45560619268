#include <gtest/gtest.h>
#include "engine/analytics/AnalyticsConfig.h"
#include "engine/core/logging/LogCapture.h"
#include "fuzz/FuzzRegression.h"

namespace
{
rapidjson::Document Parse(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

ConfigValue ReadConnect(const char* text, ConfigValue config = ConfigValue())
{
    rapidjson::Document document = Parse(text);
    ReadConfigSection("connect", document, config);
    return config;
}
} // namespace

TEST(AnalyticsConfig, SchedulesKeepTheirNonZeroEntriesUpToTwenty)
{
    struct Case
    {
        const char* list;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"[0, 0]", {300, 600, 900}},
        {"[]", {300, 600, 900}},
        {"[0, 45]", {45}},
        {"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25]",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    };
    for (const Case& c : cases)
    {
        std::string text = std::string("{\"connect\":{\"app_running_timeout_in_sec\":") + c.list + ",\"session\":{\"dispatch_retry_in_sec\":" + c.list + "}}}";
        ConfigValue config = ReadConnect(text.c_str());
        EXPECT_EQ(config.app_running_timeout_in_sec, c.expected) << c.list;
        if (c.expected.size() != 3)
            EXPECT_EQ(config.session.dispatch_retry_in_sec, c.expected) << c.list;
        else
            EXPECT_EQ(config.session.dispatch_retry_in_sec, (std::vector<int32_t>{1, 2, 30, 60, 120, 300})) << c.list;
    }
}

TEST(AnalyticsConfig, MissingKeysKeepEarlierValuesAndScalarsCoerce)
{
    ConfigValue config = ReadConnect(R"({"connect":{"enabled":"true","protocol_version":"2","session":{"resume_timeout_in_sec":60}}})");
    EXPECT_TRUE(config.enabled);
    EXPECT_EQ(config.protocol_version, 2);
    EXPECT_EQ(config.session.resume_timeout_in_sec, 60);
    config = ReadConnect(R"({"connect":{"enabled":0,"session":{"resume_timeout_in_sec":0},"config_end_point":7}})", config);
    EXPECT_FALSE(config.enabled);
    EXPECT_EQ(config.protocol_version, 2);
    EXPECT_EQ(config.session.resume_timeout_in_sec, 60);
    EXPECT_EQ(config.config_end_point, "7");
    // A missing section or one that is not an object changes nothing.
    EXPECT_FALSE(ReadConnect(R"({"other":{}})", config).enabled);
    EXPECT_FALSE(ReadConnect(R"({"connect":[1]})", config).enabled);
    ConfigValue defaults = ReadConnect(R"({"connect":{}})");
    EXPECT_TRUE(defaults.enabled);
    EXPECT_EQ(defaults.session.grouping.max_num_in_queue, 300u);
}

TEST(AnalyticsConfig, LimitMapsFromObjectsArraysAndOtherNodes)
{
    ConfigValue config = ReadConnect(R"({"connect":{"events":{"limits":{"a":{}}}}})");
    ASSERT_EQ(config.events.limits.size(), 1u);
    const LimitEventConfig& a = config.events.limits.at("a");
    EXPECT_TRUE(a.enabled);
    EXPECT_EQ(a.limits, 100u);
    EXPECT_EQ(a.max_event_per_hour, 100u);
    EXPECT_EQ(a.max_num_of_items, 10u);
    EXPECT_EQ(a.max_total_items_size, 500u);

    config = ReadConnect(R"({"connect":{"events":{"limits":[{"first":"n","second":{"max_event_per_hour":5}},{"first":"n","second":{"max_event_per_hour":9}}]}}})");
    EXPECT_EQ(config.events.limits.at("n").max_event_per_hour, 5u);
    config = ReadConnect(R"({"connect":{"events":{"limits":{"n":{"max_event_per_hour":5},"n":{"max_event_per_hour":9}}}}})");
    EXPECT_EQ(config.events.limits.at("n").max_event_per_hour, 9u);

    {
        LogCapture log;
        config = ReadConnect(R"({"connect":{"events":{"limits":3}}})", config);
        EXPECT_TRUE(log.HasMessage("Unexpected node type."));
    }
    EXPECT_EQ(config.events.limits.size(), 1u);
    config = ReadConnect(R"({"connect":{"events":{"limits":null}}})", config);
    EXPECT_TRUE(config.events.limits.empty());
}

TEST(AnalyticsConfig, TheCustomSectionReadsItsOwnLimits)
{
    rapidjson::Document document = Parse(R"({"analytics":{"enabled":false,"events":{"custom_event":{"max_num_of_items":4},"custom_limits":{"x":{"limits":3}}}}})");
    CustomEventsConfigValue config;
    ReadConfigSection("analytics", document, config);
    EXPECT_FALSE(config.enabled);
    EXPECT_EQ(config.events.custom_event.max_num_of_items, 4u);
    EXPECT_EQ(config.events.custom_event.max_event_per_hour, 100u);
    EXPECT_EQ(config.events.custom_limits.at("x").limits, 3u);
}

TEST(AnalyticsConfig, PersistentValuesSurviveTheirJson)
{
    PersistentValues values;
    values.config_etag = "\"e\"";
    values.app_info_hash = 4000000000u;
    values.app_installed = true;
    values.engine_ver = "2018.4.36f1";
    values.app_ver = "1.2";
    values.registered_events = {{"b", 2}, {"a", 1}};
    std::string text;
    WritePersistentValuesJson(values, text);
    EXPECT_EQ(text, R"({"config_etag":"\"e\"","app_info_hash":4000000000,"app_installed":true,"engine_ver":"2018.4.36f1","app_ver":"1.2",)"
                    R"("registered_events":[{"first":"a","second":1},{"first":"b","second":2}]})");
    PersistentValues back;
    ASSERT_TRUE(ReadPersistentValuesJson(back, text));
    EXPECT_EQ(back.config_etag, values.config_etag);
    EXPECT_EQ(back.app_info_hash, values.app_info_hash);
    EXPECT_TRUE(back.app_installed);
    EXPECT_EQ(back.engine_ver, values.engine_ver);
    EXPECT_EQ(back.app_ver, values.app_ver);
    EXPECT_EQ(back.registered_events, values.registered_events);
    PersistentValues untouched;
    EXPECT_FALSE(ReadPersistentValuesJson(untouched, ""));
    EXPECT_FALSE(ReadPersistentValuesJson(untouched, "{\"config_etag\":"));
    EXPECT_FALSE(untouched.app_installed);
}

// Numbers no 64-bit integer holds read as 0 with a warning; integral doubles inside the range keep
// their value. The saved input is the persistent value that once converted 1e20 undefined.
TEST(AnalyticsConfig, NumbersBeyondTheIntegerRangeReadAsZeroWithAWarning)
{
    const std::vector<uint8_t> input = ReadFuzzRegression("fuzz_analytics_config-1");
    ASSERT_FALSE(input.empty());
    struct Case
    {
        std::string text;
        uint32_t hash;
        bool warned;
    };
    const Case cases[] = {
        {std::string(input.begin(), input.end()), 0u, true},
        {R"({"app_info_hash":-1e300})", 0u, true},
        {R"({"app_info_hash":9.3e18})", 0u, true},
        {R"({"app_info_hash":7.0})", 7u, false},
        {R"({"app_info_hash":4000000000})", 4000000000u, false},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        PersistentValues values;
        values.app_info_hash = 5;
        ASSERT_TRUE(ReadPersistentValuesJson(values, c.text)) << c.text;
        EXPECT_EQ(values.app_info_hash, c.hash) << c.text;
        EXPECT_EQ(log.Count() == 1, c.warned) << c.text;
    }
    LogCapture log;
    ConfigValue config = ReadConnect(R"({"connect":{"app_running_timeout_in_sec":[1e20,45],"protocol_version":-1e19}})");
    EXPECT_EQ(config.app_running_timeout_in_sec, std::vector<int32_t>{45});
    EXPECT_EQ(config.protocol_version, 0);
    EXPECT_EQ(log.Count(), 2u);
}
