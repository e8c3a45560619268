#include "engine/analytics/AnalyticsEvents.h"
#include <charconv>
#include <cstdlib>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace RederEngine
{
namespace Analytics
{
namespace
{

void AddTextUnlessEmpty(rapidjson::Value& object, const char* key, const std::string& text, JsonAllocator& allocator)
{
    if (!text.empty())
        AddJsonText(object, key, text, allocator);
}

std::string Compact(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}
} // namespace

void BaseAnalyticsEvent::Write(rapidjson::Value& object, JsonAllocator& allocator)
{
    object.AddMember("ts", rapidjson::Value(m_Ts), allocator);
    if (m_SinceStart != 0)
        object.AddMember("t_since_start", rapidjson::Value(m_SinceStart), allocator);
}

BaseAnalyticsEventWithParam::BaseAnalyticsEventWithParam(std::string name, int32_t flags, std::string parametersKey)
    : BaseAnalyticsEvent(std::move(name), flags), m_ParametersKey(std::move(parametersKey))
{
    m_Own.SetObject();
    m_Parameters = &m_Own;
    m_ParametersAllocator = &m_Own.GetAllocator();
}

BaseAnalyticsEventWithParam::BaseAnalyticsEventWithParam(std::string name, int32_t flags, rapidjson::Value& external, JsonAllocator& externalAllocator)
    : BaseAnalyticsEvent(std::move(name), flags), m_Parameters(&external), m_ParametersAllocator(&externalAllocator)
{
}

void BaseAnalyticsEventWithParam::AddParameter(const char* name, const std::string& value)
{
    m_Parameters->AddMember(rapidjson::Value(name, *m_ParametersAllocator), JsonText(value, *m_ParametersAllocator), *m_ParametersAllocator);
}

void BaseAnalyticsEventWithParam::AddFloatParameter(const char* name, float value)
{
    char text[64];
    std::to_chars_result written = std::to_chars(text, text + sizeof(text) - 1, value);
    *written.ptr = '\0';
    AddParameter(name, std::strtod(text, nullptr));
}

void BaseAnalyticsEventWithParam::Write(rapidjson::Value& object, JsonAllocator& allocator)
{
    if (m_Parameters->IsObject() && m_Parameters->MemberCount() > 0)
    {
        if (m_ParametersKey.empty())
        {
            for (rapidjson::Value::MemberIterator it = m_Parameters->MemberBegin(); it != m_Parameters->MemberEnd(); ++it)
                object.AddMember(rapidjson::Value(it->name, allocator), rapidjson::Value(it->value, allocator), allocator);
        }
        else
        {
            object.AddMember(JsonText(m_ParametersKey, allocator), rapidjson::Value(*m_Parameters, allocator), allocator);
            m_Parameters->SetObject();
        }
    }
    BaseAnalyticsEvent::Write(object, allocator);
}

TransactionEvent::TransactionEvent(std::string productId, std::string currency, std::string receipt, std::string signature, uint64_t transactionId,
                                   bool usingService, double amount)
    : BaseAnalyticsEvent("transaction", 1), m_ProductId(std::move(productId)), m_Currency(std::move(currency)), m_Receipt(std::move(receipt)),
      m_Signature(std::move(signature)), m_TransactionId(transactionId), m_UsingService(usingService), m_Amount(amount)
{
}

void TransactionEvent::Write(rapidjson::Value& object, JsonAllocator& allocator)
{
    BaseAnalyticsEvent::Write(object, allocator);
    AddJsonText(object, "productid", m_ProductId, allocator);
    object.AddMember("amount", rapidjson::Value(m_Amount), allocator);
    AddJsonText(object, "currency", m_Currency, allocator);
    object.AddMember("transactionid", rapidjson::Value(m_TransactionId), allocator);
    object.AddMember("iap_service", rapidjson::Value(m_UsingService), allocator);
    if (m_Receipt.empty() && m_Signature.empty())
        return;
    rapidjson::Value receipt(rapidjson::kObjectType);
    AddTextUnlessEmpty(receipt, "data", m_Receipt, allocator);
    AddTextUnlessEmpty(receipt, "signature", m_Signature, allocator);
    object.AddMember("receipt", receipt, allocator);
}

UserCustomEvent::UserCustomEvent(std::string customName) : BaseAnalyticsEventWithParam("custom", 0, "custom_params"), m_CustomName(std::move(customName))
{
}

void UserCustomEvent::Write(rapidjson::Value& object, JsonAllocator& allocator)
{
    BaseAnalyticsEventWithParam::Write(object, allocator);
    AddJsonText(object, "name", m_CustomName, allocator);
}

EventLimitReachedEvent::EventLimitReachedEvent(uint32_t limit, uint64_t elapsed, uint64_t remaining, std::string limitedName, bool custom)
    : BaseAnalyticsEvent(custom ? "customLimitReached" : "eventLimitReached", 0), m_Limit(limit), m_Elapsed(elapsed), m_Remaining(remaining),
      m_LimitedName(std::move(limitedName))
{
}

void EventLimitReachedEvent::Write(rapidjson::Value& object, JsonAllocator& allocator)
{
    BaseAnalyticsEvent::Write(object, allocator);
    object.AddMember("limit", rapidjson::Value(m_Limit), allocator);
    // The back end reads the elapsed time under this key and the time left under the other.
    object.AddMember("time_remaining_in_msec", rapidjson::Value(m_Elapsed), allocator);
    object.AddMember("limit_reached_in_msec", rapidjson::Value(m_Remaining), allocator);
    AddTextUnlessEmpty(object, "name", m_LimitedName, allocator);
}

EventLimitResumedEvent::EventLimitResumedEvent(uint32_t dropped, std::string limitedName, bool custom)
    : BaseAnalyticsEvent(custom ? "customLimitResumed" : "eventLimitResumed", 0), m_Dropped(dropped), m_LimitedName(std::move(limitedName))
{
}

void EventLimitResumedEvent::Write(rapidjson::Value& object, JsonAllocator& allocator)
{
    BaseAnalyticsEvent::Write(object, allocator);
    object.AddMember("dropped_events", rapidjson::Value(m_Dropped), allocator);
    AddTextUnlessEmpty(object, "name", m_LimitedName, allocator);
}

void AnalyticsCommonHeader::Write(rapidjson::Value& object, JsonAllocator& allocator) const
{
    AddJsonText(object, "appid", appid, allocator);
    AddJsonText(object, "userid", userid, allocator);
    object.AddMember("sessionid", rapidjson::Value(sessionid), allocator);
    AddJsonText(object, "platform", platform, allocator);
    object.AddMember("platformid", rapidjson::Value(platformid), allocator);
    AddJsonText(object, "sdk_ver", sdk_ver, allocator);
    if (session_count != 0)
        object.AddMember("session_count", rapidjson::Value(session_count), allocator);
    if (debug_device)
        object.AddMember("debug_device", true, allocator);
    AddTextUnlessEmpty(object, "clouduserid", clouduserid, allocator);
    AddTextUnlessEmpty(object, "cloudprojectid", cloudprojectid, allocator);
    AddTextUnlessEmpty(object, "organizationid", organizationid, allocator);
    AddTextUnlessEmpty(object, "localprojectid", localprojectid, allocator);
    AddTextUnlessEmpty(object, "build_guid", build_guid, allocator);
    AddTextUnlessEmpty(object, "machineid", machineid, allocator);
    AddTextUnlessEmpty(object, "deviceid", deviceid, allocator);
    AddTextUnlessEmpty(object, "license_hash", license_hash, allocator);
    AddTextUnlessEmpty(object, "license_kind", license_kind, allocator);
    AddTextUnlessEmpty(object, "hub_session_guid", hub_session_guid, allocator);
    if (service_disabled)
        object.AddMember("service_disabled", true, allocator);
    if (session_tags.empty())
        return;
    rapidjson::Value tags(rapidjson::kArrayType);
    for (const std::string& tag : session_tags)
        tags.PushBack(JsonText(tag, allocator), allocator);
    object.AddMember("session_tags", tags, allocator);
}

std::string FullEventName(const std::string& prefix, const std::string& name, uint32_t version)
{
    std::string versionText = ".v" + std::to_string(version);
    return prefix.empty() ? name + versionText : prefix + "." + name + versionText;
}

std::string SerializeEvent(BaseAnalyticsEvent& event, std::string& out, uint32_t version, const std::string& prefix)
{
    rapidjson::Document document;
    document.SetObject();
    JsonAllocator& allocator = document.GetAllocator();
    std::string type = version != 0 ? FullEventName(prefix, event.GetName(), version) : event.GetName();
    document.AddMember("type", JsonText(type, allocator), allocator);
    if (version != 0)
    {
        rapidjson::Value message(rapidjson::kObjectType);
        event.Write(message, allocator);
        document.AddMember("msg", message, allocator);
    }
    else
        event.Write(document, allocator);
    out = Compact(document);
    return type;
}

void WriteCommonHeader(const AnalyticsCommonHeader& header, std::string& out)
{
    rapidjson::Document document;
    document.SetObject();
    header.Write(document, document.GetAllocator());
    out = Compact(document);
}

void WriteCommonHeaderWrapped(const AnalyticsCommonHeader& header, const std::string& key, std::string& out, uint64_t sinceStart)
{
    rapidjson::Document document;
    document.SetObject();
    JsonAllocator& allocator = document.GetAllocator();
    rapidjson::Value inner(rapidjson::kObjectType);
    header.Write(inner, allocator);
    if (sinceStart != 0)
        inner.AddMember("t_since_start", rapidjson::Value(sinceStart), allocator);
    document.AddMember(JsonText(key, allocator), inner, allocator);
    out = Compact(document);
}

bool CountInWindow(IEventLimitReporter& reporter, uint32_t limit, EventRateCounter& counter, const std::string& name, bool custom, uint64_t nowMs)
{
    uint64_t elapsed = nowMs - counter.windowStart;
    if (elapsed < kEventWindowMilliseconds)
    {
        if (uint64_t(counter.count) + 1 <= limit)
        {
            ++counter.count;
            return true;
        }
        if (counter.dropped == 0)
        {
            EventLimitReachedEvent reached(limit, elapsed, kEventWindowMilliseconds - elapsed, name, custom);
            reporter.QueueLimitEvent(reached);
        }
        ++counter.dropped;
        return false;
    }
    if (counter.dropped != 0)
    {
        EventLimitResumedEvent resumed(counter.dropped, name, custom);
        counter.dropped = 0;
        reporter.QueueLimitEvent(resumed);
    }
    counter.windowStart = nowMs;
    counter.count = 1;
    return true;
}
} // namespace Analytics
} // namespace RederEngine
