// Continuous events: a collector's value sampled every interval, with running statistics (count,
// minimum, maximum, mean, variance and an optional histogram) sent as one event per period. Which
// events exist and how they sample comes from the configuration's "continuous_event_config"
// entries; collectors are registered by name. Main thread.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "engine/analytics/AnalyticsConfig.h"
#include "engine/analytics/AnalyticsEvents.h"

namespace RederEngine
{
namespace Analytics
{
// What the continuous events need of the analytics service.
class IContinuousEventOwner
{
public:
    virtual ~IContinuousEventOwner() = default;
    virtual int32_t CheckEventLimits(const std::string& fullName, bool createMissing) = 0;
    virtual void SetEventLimits(const std::string& fullName, uint32_t maxEventPerHour, uint32_t maxItems) = 0;
    virtual int32_t QueueEvent(BaseAnalyticsEvent& event, const std::string& prefix, uint32_t version, bool urgent, bool skipChecks) = 0;
    virtual int32_t QueueEventDefault(BaseAnalyticsEvent& event, bool urgent, bool skipChecks) = 0;
};

namespace ContinuousEvent
{
class Manager;

class EventData
{
public:
    virtual ~EventData() = default;
    virtual void Update(Manager& manager, float deltaSeconds) = 0;
    virtual void Reset(bool resetTimers) = 0;
    virtual void Finish(Manager& manager) = 0;
    virtual void WriteParameters(BaseAnalyticsEventWithParam& event) = 0;
    virtual void Configure(const std::string& eventName, bool enabled, const EventDataConfig& config);

    const std::string& GetName() const { return m_Name; }
    bool IsCustom() const { return m_Custom; }

protected:
    std::string m_Name;
    float timeSinceSample = 0.0f;
    float timeSincePeriodStart = 0.0f;
    float m_Interval = 0.0f;
    float m_Period = 0.0f;
    bool m_Enabled = true;
    bool m_Custom = false;
};

// T is float, double or int32_t; the int kind does its statistics in 32-bit integers.
template<class T>
class EventDataT final : public EventData
{
public:
    explicit EventDataT(std::function<T()> collector);
    void Update(Manager& manager, float deltaSeconds) override;
    void Reset(bool resetTimers) override;
    void Finish(Manager& manager) override;
    void WriteParameters(BaseAnalyticsEventWithParam& event) override;
    void Configure(const std::string& eventName, bool enabled, const EventDataConfig& config) override;
    // The sentinel, then the values sorted; no histogram without values.
    void SetThresholds(const std::vector<T>& values);

    int32_t GetCount() const { return m_Count; }
    T GetMean() const { return m_Mean; }
    T GetM2() const { return m_M2; }
    const std::vector<T>& GetThresholds() const { return m_Thresholds; }

private:
    void AddToHistogram(T value);

    int32_t m_Count = 0;
    T m_Min{};
    T m_Max{};
    T m_Mean{};
    T m_M2{};
    uint64_t collectorTimeNs = 0;
    std::function<T()> m_Collector;
    std::vector<T> m_Thresholds;
    std::vector<int32_t> m_Histogram;
};

// A threshold text piece: the float kinds read sign, digits and a fraction without blanks or
// exponent; the int kind skips leading white space.
float ParseFloatThreshold(const std::string& piece);
int32_t ParseIntThreshold(const std::string& piece);

struct PendingEventConfig
{
    std::string eventName;
    bool enabled = true;
    EventDataConfig config;
};

class Manager
{
public:
    explicit Manager(IContinuousEventOwner& owner) : m_Owner(owner) {}
    // No flush: the owner that events would go to is being destroyed around the manager.
    ~Manager()
    {
        m_Started = false;
        Clear();
    }

    // Every entry with a collector name and a period of at least FLT_EPSILON, in key order.
    void ConfigureEvents(const NamedLimitEventConfig& limits);
    void ConfigureEvent(const std::string& eventName, bool enabled, const EventDataConfig& config);
    // A collector by name; configurations waiting for it take it now.
    template<class T>
    void RegisterCollector(const std::string& collectorName, std::function<T()> collector);

    void Update(float deltaSeconds);
    void ResetAll();
    void FlushAll();
    void MarkStarted() { m_Started = true; }
    void Clear();
    void DispatchEventData(EventData& eventData);

    EventData* FindEvent(const std::string& eventName);
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    typedef std::function<std::unique_ptr<EventData>()> EventDataFactory;

    IContinuousEventOwner& m_Owner;
    bool m_Started = false;
    std::map<std::string, EventDataFactory> m_Collectors;
    std::multimap<std::string, PendingEventConfig> m_Pending;
    std::map<std::string, std::unique_ptr<EventData>> m_Events;
};

template<class T>
void Manager::RegisterCollector(const std::string& collectorName, std::function<T()> collector)
{
    m_Collectors[collectorName] = [collector]() { return std::unique_ptr<EventData>(new EventDataT<T>(collector)); };
    auto range = m_Pending.equal_range(collectorName);
    std::vector<PendingEventConfig> waiting;
    for (auto it = range.first; it != range.second; ++it)
        waiting.push_back(it->second);
    m_Pending.erase(range.first, range.second);
    for (const PendingEventConfig& pending : waiting)
        ConfigureEvent(pending.eventName, pending.enabled, pending.config);
}
} // namespace ContinuousEvent
} // namespace Analytics
} // namespace RederEngine
