// The analytics configuration document and the values kept between runs, as a server or a
// damaged file may deliver them: the input is read as the "connect" and "analytics" sections, as
// the persistent values, and through the remote settings' number lookup.
#include <string>
#include <rapidjson/document.h>
#include "engine/analytics/AnalyticsConfig.h"
#include "engine/analytics/ConfigStore.h"
#include "engine/analytics/ContinuousEvents.h"
#include "engine/core/logging/LogCapture.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void WriteSeeds()
{
    const char config[] = R"({"connect":{"enabled":"true","protocol_version":2,"app_running_timeout_in_sec":[0,45],)"
                          R"("session":{"resume_timeout_in_sec":0,"dispatch_retry_in_sec":[1,2],"grouping":{"max_num_in_group":5}},)"
                          R"("events":{"limits":[{"first":"a.b.v1","second":{"continuous_event_config":{"collector_name":"c","period":1,)"
                          R"("histogram_thresholds":"1.5,,0.5"}}}]}},"analytics":{"events":{"custom_limits":{"x":{"limits":3}}}},"prefs":{"n":5000000000}})";
    WriteFuzzSeed("config", config, sizeof(config) - 1);
    const char values[] = R"({"config_etag":"\"e\"","app_info_hash":7,"app_installed":true,"engine_ver":"2018.4.36f1","app_ver":"1",)"
                          R"("registered_events":[{"first":"a","second":1},3]})";
    WriteFuzzSeed("values", values, sizeof(values) - 1);
}

struct DroppingOwner : RederEngine::Analytics::IContinuousEventOwner
{
    int32_t CheckEventLimits(const std::string&, bool) override { return 0; }
    void SetEventLimits(const std::string&, uint32_t, uint32_t) override {}
    int32_t QueueEvent(RederEngine::Analytics::BaseAnalyticsEvent&, const std::string&, uint32_t, bool, bool) override { return 0; }
    int32_t QueueEventDefault(RederEngine::Analytics::BaseAnalyticsEvent&, bool, bool) override { return 0; }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LogCapture quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    ConfigValue config;
    ReadConfigSection("connect", document, config);
    CustomEventsConfigValue custom;
    ReadConfigSection("analytics", document, custom);
    DroppingOwner owner;
    RederEngine::Analytics::ContinuousEvent::Manager manager(owner);
    manager.RegisterCollector<float>("c", [] { return 1.0f; });
    manager.RegisterCollector<int32_t>("i", [] { return 2; });
    manager.ConfigureEvents(config.events.limits);
    manager.Update(1.0f);
    manager.FlushAll();
    PersistentValues values;
    if (ReadPersistentValuesJson(values, text))
    {
        std::string out;
        WritePersistentValuesJson(values, out);
    }
    ConfigMembers members = ConfigStore::ParseMembers(text);
    if (const ConfigMembers* prefs = ConfigStore::GetSection(members, "prefs"))
        for (const auto& [key, item] : *prefs)
            ConfigStore::GetNumber(*prefs, key, 0);
    return 0;
}
