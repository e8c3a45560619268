#include "engine/analytics/AnalyticsConfig.h"
#include <cstdlib>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"

namespace
{
constexpr size_t kMaximumListEntries = 20;

// The reader's coercions: a boolean also takes "true" and numbers, numbers take numeric text,
// texts take numbers and booleans in their text form; anything else reads as 0, false or "".
bool ToBool(const rapidjson::Value& node)
{
    if (node.IsBool())
        return node.GetBool();
    if (node.IsNumber())
        return node.GetDouble() != 0.0;
    if (node.IsString())
        return std::string(node.GetString(), node.GetStringLength()) == "true";
    return false;
}

double ToDouble(const rapidjson::Value& node)
{
    if (node.IsNumber())
        return node.GetDouble();
    if (node.IsString())
        return std::strtod(node.GetString(), nullptr);
    return 0.0;
}

int64_t ToInteger(const rapidjson::Value& node)
{
    if (node.IsInt64())
        return node.GetInt64();
    if (node.IsUint64())
        return int64_t(node.GetUint64());
    if (node.IsNumber())
    {
        // Beyond the 64-bit range (or NaN) the conversion is undefined: such a number is as
        // unreadable as any other node.
        const double value = node.GetDouble();
        if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0))
        {
            WarningString(FormatString("Analytics configuration: the number %g is out of the integer range and reads as 0.", value).c_str());
            return 0;
        }
        return int64_t(value);
    }
    if (node.IsString())
        return std::strtoll(node.GetString(), nullptr, 10);
    return 0;
}

std::string ToText(const rapidjson::Value& node)
{
    if (node.IsString())
        return std::string(node.GetString(), node.GetStringLength());
    if (node.IsBool())
        return node.GetBool() ? "true" : "false";
    if (node.IsNumber())
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        node.Accept(writer);
        return buffer.GetString();
    }
    return std::string();
}

const rapidjson::Value* Member(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    rapidjson::Value::ConstMemberIterator found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

void Read(const rapidjson::Value& object, const char* key, bool& field)
{
    if (const rapidjson::Value* node = Member(object, key))
        field = ToBool(*node);
}

void Read(const rapidjson::Value& object, const char* key, uint32_t& field)
{
    if (const rapidjson::Value* node = Member(object, key))
        field = uint32_t(ToInteger(*node));
}

void Read(const rapidjson::Value& object, const char* key, int32_t& field)
{
    if (const rapidjson::Value* node = Member(object, key))
        field = int32_t(ToInteger(*node));
}

void Read(const rapidjson::Value& object, const char* key, float& field)
{
    if (const rapidjson::Value* node = Member(object, key))
        field = float(ToDouble(*node));
}

void Read(const rapidjson::Value& object, const char* key, std::string& field)
{
    if (const rapidjson::Value* node = Member(object, key))
        field = ToText(*node);
}

// Of the first 20 entries the non-zero ones, in order; an empty or all-zero list keeps the field.
void ReadSchedule(const rapidjson::Value& object, const char* key, std::vector<int32_t>& field)
{
    const rapidjson::Value* node = Member(object, key);
    if (!node || !node->IsArray())
        return;
    std::vector<int32_t> entries;
    for (rapidjson::SizeType i = 0; i < node->Size() && i < kMaximumListEntries; ++i)
    {
        int32_t value = int32_t(ToInteger((*node)[i]));
        if (value != 0)
            entries.push_back(value);
    }
    if (!entries.empty())
        field = std::move(entries);
}

void ReadEventDataConfig(const rapidjson::Value& node, EventDataConfig& config)
{
    if (!node.IsObject())
        return;
    Read(node, "collector_name", config.collector_name);
    Read(node, "interval", config.interval);
    Read(node, "period", config.period);
    Read(node, "custom", config.custom);
    Read(node, "histogram_thresholds", config.histogram_thresholds);
}

void ReadLimitEventConfig(const rapidjson::Value& node, LimitEventConfig& config)
{
    if (!node.IsObject())
        return;
    Read(node, "enabled", config.enabled);
    Read(node, "limits", config.limits);
    Read(node, "max_event_per_hour", config.max_event_per_hour);
    Read(node, "max_num_of_items", config.max_num_of_items);
    Read(node, "max_total_items_size", config.max_total_items_size);
    if (const rapidjson::Value* events = Member(node, "continuous_event_config"))
        ReadEventDataConfig(*events, config.continuous_event_config);
}

void ReadNamedLimitsMember(const rapidjson::Value& object, const char* key, NamedLimitEventConfig& limits)
{
    if (const rapidjson::Value* node = Member(object, key))
        ReadNamedLimits(*node, limits);
}

void ReadSessionConfig(const rapidjson::Value& node, SessionConfig& session)
{
    if (!node.IsObject())
        return;
    int32_t resumeTimeout = 0;
    Read(node, "resume_timeout_in_sec", resumeTimeout);
    if (resumeTimeout != 0)
        session.resume_timeout_in_sec = resumeTimeout;
    ReadSchedule(node, "dispatch_retry_in_sec", session.dispatch_retry_in_sec);
    const rapidjson::Value* grouping = Member(node, "grouping");
    if (!grouping || !grouping->IsObject())
        return;
    GroupingConfig& g = session.grouping;
    Read(*grouping, "max_num_in_queue", g.max_num_in_queue);
    Read(*grouping, "max_num_in_group", g.max_num_in_group);
    Read(*grouping, "max_kbytes_in_group", g.max_kbytes_in_group);
    Read(*grouping, "max_timeout_in_sec", g.max_timeout_in_sec);
    Read(*grouping, "archived_session_expiry_time_in_sec", g.archived_session_expiry_time_in_sec);
    Read(*grouping, "max_continuous_request", g.max_continuous_request);
    Read(*grouping, "max_continuous_request_timeout_in_sec", g.max_continuous_request_timeout_in_sec);
}

const rapidjson::Value* SectionObject(const char* key, const rapidjson::Value& root)
{
    const rapidjson::Value* section = Member(root, key);
    return section && section->IsObject() ? section : nullptr;
}
} // namespace

void ReadNamedLimits(const rapidjson::Value& node, NamedLimitEventConfig& limits)
{
    if (node.IsNull())
    {
        limits.clear();
        return;
    }
    if (node.IsObject())
    {
        limits.clear();
        for (rapidjson::Value::ConstMemberIterator it = node.MemberBegin(); it != node.MemberEnd(); ++it)
        {
            LimitEventConfig entry;
            ReadLimitEventConfig(it->value, entry);
            limits[std::string(it->name.GetString(), it->name.GetStringLength())] = entry;
        }
        return;
    }
    if (node.IsArray())
    {
        limits.clear();
        for (const rapidjson::Value& pair : node.GetArray())
        {
            const rapidjson::Value* first = Member(pair, "first");
            if (!first)
                continue;
            LimitEventConfig entry;
            if (const rapidjson::Value* second = Member(pair, "second"))
                ReadLimitEventConfig(*second, entry);
            limits.emplace(ToText(*first), entry);
        }
        return;
    }
    ErrorString("Unexpected node type.");
}

void ResetConfigValue(ConfigValue& config)
{
    config = ConfigValue();
}

void ReadConfigSection(const char* key, const rapidjson::Value& root, ConfigValue& config)
{
    const rapidjson::Value* section = SectionObject(key, root);
    if (!section)
        return;
    Read(*section, "enabled", config.enabled);
    Read(*section, "limit_user_tracking", config.limit_user_tracking);
    Read(*section, "player_opted_out", config.player_opted_out);
    Read(*section, "config_end_point", config.config_end_point);
    Read(*section, "events_end_point", config.events_end_point);
    Read(*section, "events_new_end_point", config.events_new_end_point);
    Read(*section, "protocol_version", config.protocol_version);
    ReadSchedule(*section, "app_running_timeout_in_sec", config.app_running_timeout_in_sec);
    if (const rapidjson::Value* session = Member(*section, "session"))
        ReadSessionConfig(*session, config.session);
    if (const rapidjson::Value* events = Member(*section, "events"); events && events->IsObject())
        ReadNamedLimitsMember(*events, "limits", config.events.limits);
}

void ReadConfigSection(const char* key, const rapidjson::Value& root, CustomEventsConfigValue& config)
{
    const rapidjson::Value* section = SectionObject(key, root);
    if (!section)
        return;
    Read(*section, "enabled", config.enabled);
    const rapidjson::Value* events = Member(*section, "events");
    if (!events || !events->IsObject())
        return;
    if (const rapidjson::Value* customEvent = Member(*events, "custom_event"))
        ReadLimitEventConfig(*customEvent, config.events.custom_event);
    ReadNamedLimitsMember(*events, "custom_limits", config.events.custom_limits);
    ReadNamedLimitsMember(*events, "limits", config.events.limits);
}

void BasePersistentValues::Reset()
{
    config_etag.clear();
    app_info_hash = 0;
    app_installed = false;
}

bool BasePersistentValues::ReadJson(const std::string& text)
{
    BasePersistentValues& values = *this;
    if (text.empty())
        return false;
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return false;
    Read(document, "config_etag", values.config_etag);
    Read(document, "app_info_hash", values.app_info_hash);
    Read(document, "app_installed", values.app_installed);
    Read(document, "engine_ver", values.engine_ver);
    Read(document, "app_ver", values.app_ver);
    const rapidjson::Value* events = Member(document, "registered_events");
    if (!events)
        return true;
    if (events->IsNull())
        values.registered_events.clear();
    else if (events->IsArray())
    {
        values.registered_events.clear();
        for (const rapidjson::Value& pair : events->GetArray())
        {
            const rapidjson::Value* first = Member(pair, "first");
            const rapidjson::Value* second = Member(pair, "second");
            if (first)
                values.registered_events.emplace(ToText(*first), second ? uint32_t(ToInteger(*second)) : 0u);
        }
    }
    else
        ErrorString("Unexpected node type.");
    return true;
}

void BasePersistentValues::WriteJson(std::string& out) const
{
    const BasePersistentValues& values = *this;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("config_etag");
    writer.String(values.config_etag.c_str(), rapidjson::SizeType(values.config_etag.size()));
    writer.Key("app_info_hash");
    writer.Uint(values.app_info_hash);
    writer.Key("app_installed");
    writer.Bool(values.app_installed);
    writer.Key("engine_ver");
    writer.String(values.engine_ver.c_str(), rapidjson::SizeType(values.engine_ver.size()));
    writer.Key("app_ver");
    writer.String(values.app_ver.c_str(), rapidjson::SizeType(values.app_ver.size()));
    writer.Key("registered_events");
    writer.StartArray();
    for (const auto& [name, count] : values.registered_events)
    {
        writer.StartObject();
        writer.Key("first");
        writer.String(name.c_str(), rapidjson::SizeType(name.size()));
        writer.Key("second");
        writer.Uint(count);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    out.assign(buffer.GetString(), buffer.GetSize());
}

bool ReadPersistentValuesJson(BasePersistentValues& values, const std::string& text)
{
    return values.ReadJson(text);
}

void WritePersistentValuesJson(const BasePersistentValues& values, std::string& out)
{
    values.WriteJson(out);
}
