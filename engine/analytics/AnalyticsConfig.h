// The records the analytics configuration document is read into, and the values kept between
// runs. Every reader starts from a record that already holds values: a missing key leaves its
// field as it was, so defaults come from the constructors and survive a later document.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include <rapidjson/document.h>

struct EventDataConfig
{
    std::string collector_name;
    float interval = 0.0f;
    float period = 0.0f;
    bool custom = false;
    std::string histogram_thresholds;
};

struct LimitEventConfig
{
    bool enabled = true;
    uint32_t limits = 100;   // longest event name in bytes
    uint32_t max_event_per_hour = 100;
    uint32_t max_num_of_items = 10;
    uint32_t max_total_items_size = 500;
    EventDataConfig continuous_event_config;
};

typedef std::map<std::string, LimitEventConfig> NamedLimitEventConfig;

struct GroupingConfig
{
    uint32_t max_num_in_queue = 300;
    uint32_t max_num_in_group = 30;
    uint32_t max_kbytes_in_group = 300;
    uint32_t max_timeout_in_sec = 300;
    uint32_t archived_session_expiry_time_in_sec = 2592000;
    uint32_t max_continuous_request = 20;
    uint32_t max_continuous_request_timeout_in_sec = 60;
};

struct SessionConfig
{
    int32_t resume_timeout_in_sec = 1800;
    std::vector<int32_t> dispatch_retry_in_sec{1, 2, 30, 60, 120, 300};
    GroupingConfig grouping;
};

// The "events" member of both sections; the core's reads only "limits".
struct EventsConfig
{
    LimitEventConfig custom_event;
    NamedLimitEventConfig custom_limits;
    NamedLimitEventConfig limits;
};

// The "connect" section: the core's configuration.
struct ConfigValue
{
    bool enabled = true;
    bool limit_user_tracking = false;
    bool player_opted_out = false;
    std::string config_end_point;
    std::string events_end_point;
    std::string events_new_end_point;
    int32_t protocol_version = -1;
    std::vector<int32_t> app_running_timeout_in_sec{300, 600, 900};
    SessionConfig session;
    EventsConfig events;
};

// The "analytics" section: the limits of the scripts' custom events.
struct CustomEventsConfigValue
{
    bool enabled = true;
    EventsConfig events;
};

// The values kept between runs, with the JSON read and write transfers of their six keys.
struct BasePersistentValues
{
    std::string config_etag;
    uint32_t app_info_hash = 0;
    bool app_installed = false;
    std::string engine_ver;
    std::string app_ver;
    std::map<std::string, uint32_t> registered_events;

    virtual ~BasePersistentValues() = default;
    // Keeps the two versions and the registered events.
    virtual void Reset();
    // False for empty or unparsable text, leaving the record as it was.
    virtual bool ReadJson(const std::string& text);
    virtual void WriteJson(std::string& out) const;
};

struct PersistentValues : BasePersistentValues
{
};

// True after reading; empty text is not parsed and gives false.
bool ReadPersistentValuesJson(BasePersistentValues& values, const std::string& text);
// The six keys as one JSON object.
void WritePersistentValuesJson(const BasePersistentValues& values, std::string& out);

void ResetConfigValue(ConfigValue& config);
// Reads the member KEY of the document's root object; nothing changes when it is missing or not
// an object.
void ReadConfigSection(const char* key, const rapidjson::Value& root, ConfigValue& config);
void ReadConfigSection(const char* key, const rapidjson::Value& root, CustomEventsConfigValue& config);
void ReadNamedLimits(const rapidjson::Value& node, NamedLimitEventConfig& limits);

