// The analytics events: a name, dispatch flags, two time fields and each kind's own members,
// turned into one compact JSON line when queued. Also the common header that goes with every
// batch and the hourly window that limits each event name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include <rapidjson/document.h>

namespace RederEngine
{
namespace Analytics
{
using JsonAllocator = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;

inline rapidjson::Value JsonText(const std::string& text, JsonAllocator& allocator)
{
    return rapidjson::Value(text.c_str(), rapidjson::SizeType(text.size()), allocator);
}

inline void AddJsonText(rapidjson::Value& object, const char* key, const std::string& text, JsonAllocator& allocator)
{
    object.AddMember(rapidjson::StringRef(key), JsonText(text, allocator), allocator);
}

class BaseAnalyticsEvent
{
public:
    BaseAnalyticsEvent(std::string name, int32_t flags) : m_Name(std::move(name)), m_Flags(flags) {}
    virtual ~BaseAnalyticsEvent() = default;
    // Adds the event's own members to OBJECT: the base writes "ts", then "t_since_start" unless 0.
    virtual void Write(rapidjson::Value& object, JsonAllocator& allocator);

    const std::string& GetName() const { return m_Name; }
    int32_t GetFlags() const { return m_Flags; }
    void SetTimes(uint64_t ts, uint64_t sinceStart)
    {
        m_Ts = ts;
        m_SinceStart = sinceStart;
    }

protected:
    std::string m_Name;
    int32_t m_Flags;
    uint64_t m_Ts = 0;
    uint64_t m_SinceStart = 0;
};

// An event with a parameters object: its own, or one the caller owns. With an empty key the
// parameters are copied in as the event's own members; else they move under the key.
class BaseAnalyticsEventWithParam : public BaseAnalyticsEvent
{
public:
    BaseAnalyticsEventWithParam(std::string name, int32_t flags, std::string parametersKey = std::string());
    BaseAnalyticsEventWithParam(std::string name, int32_t flags, rapidjson::Value& external, JsonAllocator& externalAllocator);
    void Write(rapidjson::Value& object, JsonAllocator& allocator) override;

    rapidjson::Value& Parameters() { return *m_Parameters; }
    JsonAllocator& ParametersAllocator() { return *m_ParametersAllocator; }
    bool HasParameter(const char* name) const { return m_Parameters->HasMember(name); }
    template<class T>
    void AddParameter(const char* name, T value)
    {
        m_Parameters->AddMember(rapidjson::Value(name, *m_ParametersAllocator), rapidjson::Value(value), *m_ParametersAllocator);
    }
    void AddParameter(const char* name, const std::string& value);
    // A float goes out as the shortest decimal that reads back as it: 0.1f as 0.1.
    void AddFloatParameter(const char* name, float value);
    size_t ParameterCount() const { return m_Parameters->MemberCount(); }

protected:
    rapidjson::Document m_Own;
    rapidjson::Value* m_Parameters;
    JsonAllocator* m_ParametersAllocator;
    std::string m_ParametersKey;
};

class TransactionEvent : public BaseAnalyticsEvent
{
public:
    TransactionEvent(std::string productId, std::string currency, std::string receipt, std::string signature, uint64_t transactionId,
                     bool usingService, double amount);
    void Write(rapidjson::Value& object, JsonAllocator& allocator) override;

private:
    std::string m_ProductId;
    std::string m_Currency;
    std::string m_Receipt;
    std::string m_Signature;
    uint64_t m_TransactionId;
    bool m_UsingService;
    double m_Amount;
};

// A script's custom event: parameters under "custom_params", its name written last as "name".
class UserCustomEvent : public BaseAnalyticsEventWithParam
{
public:
    explicit UserCustomEvent(std::string customName);
    void Write(rapidjson::Value& object, JsonAllocator& allocator) override;

    const std::string& GetCustomName() const { return m_CustomName; }
    uint64_t parametersSize = 0;   // kept by the script API as parameters are added

private:
    std::string m_CustomName;
};

class EventLimitReachedEvent : public BaseAnalyticsEvent
{
public:
    EventLimitReachedEvent(uint32_t limit, uint64_t elapsed, uint64_t remaining, std::string limitedName, bool custom);
    void Write(rapidjson::Value& object, JsonAllocator& allocator) override;

private:
    uint32_t m_Limit;
    uint64_t m_Elapsed;
    uint64_t m_Remaining;
    std::string m_LimitedName;
};

class EventLimitResumedEvent : public BaseAnalyticsEvent
{
public:
    EventLimitResumedEvent(uint32_t dropped, std::string limitedName, bool custom);
    void Write(rapidjson::Value& object, JsonAllocator& allocator) override;

private:
    uint32_t m_Dropped;
    std::string m_LimitedName;
};

struct AnalyticsCommonHeader
{
    std::string appid;
    std::string userid;
    uint64_t sessionid = 0;
    std::string platform;
    uint32_t platformid = 0;
    std::string sdk_ver;
    uint64_t session_count = 0;
    bool debug_device = false;
    std::string clouduserid;
    std::string cloudprojectid;
    std::string organizationid;
    std::string localprojectid;
    std::string build_guid;
    std::string machineid;
    std::string deviceid;
    std::string license_hash;
    std::string license_kind;
    std::string hub_session_guid;
    bool service_disabled = false;
    std::vector<std::string> session_tags;

    void Write(rapidjson::Value& object, JsonAllocator& allocator) const;
};

// The hourly window of one event name.
struct EventRateCounter
{
    uint32_t count = 0;
    uint32_t dropped = 0;
    uint64_t windowStart = 0;
};

inline constexpr uint64_t kEventWindowMilliseconds = 3600000;

// "%s.%s.v%u", or "%s.v%u" without a prefix.
std::string FullEventName(const std::string& prefix, const std::string& name, uint32_t version);
// Version 0: {"type": name, own members...}; else {"type": full name, "msg": {...}}. Answers the type.
std::string SerializeEvent(BaseAnalyticsEvent& event, std::string& out, uint32_t version, const std::string& prefix);
void WriteCommonHeader(const AnalyticsCommonHeader& header, std::string& out);
void WriteCommonHeaderWrapped(const AnalyticsCommonHeader& header, const std::string& key, std::string& out, uint64_t sinceStart);

class IEventLimitReporter
{
public:
    virtual ~IEventLimitReporter() = default;
    // The limit events go through the ordinary queue with its own checks.
    virtual void QueueLimitEvent(BaseAnalyticsEvent& event) = 0;
};

// True when one more event of the name may pass; the first refusal of a window reports the limit
// once, the first event after a window with refusals reports the resumption.
bool CountInWindow(IEventLimitReporter& reporter, uint32_t limit, EventRateCounter& counter, const std::string& name, bool custom, uint64_t nowMs);
} // namespace Analytics
} // namespace RederEngine
