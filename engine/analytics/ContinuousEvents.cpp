#include "engine/analytics/ContinuousEvents.h"
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include "engine/analytics/AnalyticsTime.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/time/Clock.h"

namespace RederEngine
{
namespace Analytics
{
namespace ContinuousEvent
{
namespace
{
template<class T>
struct Kind;

template<>
struct Kind<float>
{
    static float Largest() { return FLT_MAX; }
    static float Sentinel() { return -FLT_MAX; }
    static float Parse(const std::string& piece) { return ParseFloatThreshold(piece); }
    static void AddStatistic(BaseAnalyticsEventWithParam& event, const char* key, float value) { event.AddParameter(key, double(value)); }
    static std::string Key(float value) { return Format("%6.6f", double(value)); }
    static std::string Format(const char* format, double value)
    {
        char text[512];
        std::snprintf(text, sizeof(text), format, value);
        return text;
    }
};

template<>
struct Kind<double>
{
    static double Largest() { return DBL_MAX; }
    static double Sentinel() { return -DBL_MAX; }
    static double Parse(const std::string& piece) { return double(ParseFloatThreshold(piece)); }
    static void AddStatistic(BaseAnalyticsEventWithParam& event, const char* key, double value) { event.AddParameter(key, value); }
    static std::string Key(double value) { return Kind<float>::Format("%6.6f", value); }
};

template<>
struct Kind<int32_t>
{
    static int32_t Largest() { return INT32_MAX; }
    static int32_t Sentinel() { return -INT32_MAX; }
    static int32_t Parse(const std::string& piece) { return ParseIntThreshold(piece); }
    static void AddStatistic(BaseAnalyticsEventWithParam& event, const char* key, int32_t value) { event.AddParameter(key, value); }
    static std::string Key(int32_t value) { return std::to_string(value); }
};

// Welford's step; the int kind divides with truncation toward zero, as 32-bit integers.
template<class T>
void WelfordStep(T value, int32_t count, T& mean, T& m2)
{
    T old = mean;
    mean = old + (value - old) / T(count);
    m2 += (value - old) * (value - mean);
}

template<>
void WelfordStep<int32_t>(int32_t value, int32_t count, int32_t& mean, int32_t& m2)
{
    uint32_t old = uint32_t(mean);
    int32_t delta = int32_t(uint32_t(value) - old);
    mean = int32_t(old + uint32_t(delta / count));
    m2 = int32_t(uint32_t(m2) + uint32_t(delta) * (uint32_t(value) - uint32_t(mean)));
}

std::vector<std::string> SplitThresholdText(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}
} // namespace

float ParseFloatThreshold(const std::string& piece)
{
    size_t at = 0;
    double sign = 1.0;
    if (at < piece.size() && (piece[at] == '+' || piece[at] == '-'))
        sign = piece[at++] == '-' ? -1.0 : 1.0;
    double value = 0.0;
    while (at < piece.size() && piece[at] >= '0' && piece[at] <= '9')
        value = value * 10.0 + (piece[at++] - '0');
    if (at < piece.size() && piece[at] == '.')
    {
        double scale = 0.1;
        for (++at; at < piece.size() && piece[at] >= '0' && piece[at] <= '9'; ++at, scale *= 0.1)
            value += (piece[at] - '0') * scale;
    }
    return float(sign * value);
}

int32_t ParseIntThreshold(const std::string& piece)
{
    size_t at = 0;
    while (at < piece.size() && (piece[at] == ' ' || (piece[at] >= '\t' && piece[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < piece.size() && (piece[at] == '+' || piece[at] == '-'))
        negative = piece[at++] == '-';
    uint32_t value = 0;
    while (at < piece.size() && piece[at] >= '0' && piece[at] <= '9')
        value = value * 10u + uint32_t(piece[at++] - '0');
    return int32_t(negative ? 0u - value : value);
}

void EventData::Configure(const std::string& eventName, bool enabled, const EventDataConfig& config)
{
    m_Name = eventName;
    m_Enabled = enabled;
    m_Interval = config.interval;
    m_Period = config.period;
    m_Custom = config.custom;
}

template<class T>
EventDataT<T>::EventDataT(std::function<T()> collector) : m_Collector(std::move(collector))
{
    Reset(false);
}

template<class T>
void EventDataT<T>::Configure(const std::string& eventName, bool enabled, const EventDataConfig& config)
{
    EventData::Configure(eventName, enabled, config);
    if (config.histogram_thresholds.empty())
        return;
    std::vector<T> values;
    for (const std::string& piece : SplitThresholdText(config.histogram_thresholds))
        values.push_back(Kind<T>::Parse(piece));
    SetThresholds(values);
}

template<class T>
void EventDataT<T>::SetThresholds(const std::vector<T>& values)
{
    m_Thresholds.clear();
    m_Histogram.clear();
    if (values.empty())
        return;
    m_Thresholds.push_back(Kind<T>::Sentinel());
    m_Thresholds.insert(m_Thresholds.end(), values.begin(), values.end());
    std::sort(m_Thresholds.begin(), m_Thresholds.end());
    m_Histogram.assign(m_Thresholds.size(), 0);
}

template<class T>
void EventDataT<T>::AddToHistogram(T value)
{
    // The last threshold is not compared: everything above the one before it lands there.
    size_t last = m_Thresholds.size() - 1;
    size_t bucket = last;
    for (size_t i = 0; i < last; ++i)
        if (value <= m_Thresholds[i])
        {
            bucket = i;
            break;
        }
    if constexpr (!std::is_integral_v<T>)
        if (std::isnan(value))
            bucket = 0;
    ++m_Histogram[bucket];
}

template<class T>
void EventDataT<T>::Update(Manager& manager, float deltaSeconds)
{
    if (!m_Enabled)
        return;
    timeSinceSample += deltaSeconds;
    timeSincePeriodStart += deltaSeconds;
    if (timeSinceSample >= m_Interval)
    {
        uint64_t before = GetClock().GetNanoseconds();
        T value = m_Collector ? m_Collector() : T{};
        collectorTimeNs += GetClock().GetNanoseconds() - before;
        if (value < m_Min)
            m_Min = value;
        if (value > m_Max)
            m_Max = value;
        ++m_Count;
        WelfordStep(value, m_Count, m_Mean, m_M2);
        timeSinceSample -= m_Interval;
        if (!m_Thresholds.empty())
            AddToHistogram(value);
    }
    if (timeSincePeriodStart >= m_Period)
    {
        Finish(manager);
        Reset(false);
        timeSincePeriodStart -= m_Period;
    }
}

template<class T>
void EventDataT<T>::Reset(bool resetTimers)
{
    m_Count = 0;
    m_Min = Kind<T>::Largest();
    m_Max = Kind<T>::Sentinel();
    m_Mean = T{};
    m_M2 = T{};
    collectorTimeNs = 0;
    std::fill(m_Histogram.begin(), m_Histogram.end(), 0);
    if (resetTimers)
    {
        timeSinceSample = 0.0f;
        timeSincePeriodStart = 0.0f;
    }
}

template<class T>
void EventDataT<T>::Finish(Manager& manager)
{
    if (m_Count == 0)
        return;
    if (m_Count >= 3)
        m_M2 = m_M2 / T(m_Count - 1);
    collectorTimeNs /= uint64_t(m_Count);
    manager.DispatchEventData(*this);
}

template<class T>
void EventDataT<T>::WriteParameters(BaseAnalyticsEventWithParam& event)
{
    Kind<T>::AddStatistic(event, "min", m_Min);
    Kind<T>::AddStatistic(event, "max", m_Max);
    Kind<T>::AddStatistic(event, "mean", m_Mean);
    Kind<T>::AddStatistic(event, "variance", m_M2);
    event.AddParameter("count", m_Count);
    event.AddParameter("elapsed_time_ms", uint64_t(timeSincePeriodStart * 1000.0f));
    event.AddParameter("collector_perf_ns", collectorTimeNs);
    if (m_Thresholds.empty())
        return;
    std::map<std::string, int32_t> buckets;
    for (size_t i = 0; i < m_Thresholds.size(); ++i)
        if (m_Histogram[i] != 0)
            buckets[Kind<T>::Key(m_Thresholds[i])] = m_Histogram[i];
    rapidjson::Value histogram(rapidjson::kObjectType);
    JsonAllocator& allocator = event.ParametersAllocator();
    for (const auto& [key, count] : buckets)
        histogram.AddMember(rapidjson::Value(key.c_str(), rapidjson::SizeType(key.size()), allocator), rapidjson::Value(count), allocator);
    event.Parameters().AddMember("histogram", histogram, allocator);
}

template class EventDataT<float>;
template class EventDataT<double>;
template class EventDataT<int32_t>;

void Manager::ConfigureEvents(const NamedLimitEventConfig& limits)
{
    for (const auto& [eventName, entry] : limits)
    {
        const EventDataConfig& config = entry.continuous_event_config;
        if (config.collector_name.empty() || !(config.period >= FLT_EPSILON))
            continue;
        ConfigureEvent(eventName, entry.enabled, config);
    }
}

void Manager::ConfigureEvent(const std::string& eventName, bool enabled, const EventDataConfig& config)
{
    EventData* eventData = FindEvent(eventName);
    if (!eventData)
    {
        auto collector = m_Collectors.find(config.collector_name);
        if (collector == m_Collectors.end())
        {
            auto range = m_Pending.equal_range(config.collector_name);
            for (auto it = range.first; it != range.second; ++it)
            {
                const PendingEventConfig& other = it->second;
                if (other.eventName == eventName && other.enabled == enabled && other.config.histogram_thresholds == config.histogram_thresholds &&
                    other.config.custom == config.custom && std::fabs(other.config.interval - config.interval) < FLT_EPSILON &&
                    std::fabs(other.config.period - config.period) < FLT_EPSILON)
                {
                    char message[512];
                    std::snprintf(message, sizeof(message), "ContinuousEvent::Manager : already have a pending event config for collector named %s\n",
                                  config.collector_name.c_str());
                    LogString(message);
                    return;
                }
            }
            m_Pending.emplace(config.collector_name, PendingEventConfig{eventName, enabled, config});
            return;
        }
        std::unique_ptr<EventData>& slot = m_Events[eventName];
        slot = collector->second();
        eventData = slot.get();
    }
    eventData->Configure(eventName, enabled, config);
    m_Owner.SetEventLimits(eventName, 10000, 1000);
}

EventData* Manager::FindEvent(const std::string& eventName)
{
    auto found = m_Events.find(eventName);
    return found == m_Events.end() ? nullptr : found->second.get();
}

void Manager::Update(float deltaSeconds)
{
    for (auto& [name, eventData] : m_Events)
        eventData->Update(*this, deltaSeconds);
}

void Manager::ResetAll()
{
    for (auto& [name, eventData] : m_Events)
        eventData->Reset(true);
}

void Manager::FlushAll()
{
    for (auto& [name, eventData] : m_Events)
        eventData->Finish(*this);
}

void Manager::Clear()
{
    if (m_Started)
    {
        m_Started = false;
        FlushAll();
    }
    m_Events.clear();
    m_Collectors.clear();
}

void Manager::DispatchEventData(EventData& eventData)
{
    if (m_Owner.CheckEventLimits(eventData.GetName(), false) != 0)
        return;
    SplitName parts;
    parts.version = 1;
    SplitEventName(eventData.GetName(), parts);
    if (eventData.IsCustom())
    {
        UserCustomEvent event(parts.name);
        eventData.WriteParameters(event);
        m_Owner.QueueEventDefault(event, false, true);
        return;
    }
    BaseAnalyticsEventWithParam event(parts.name, 0);
    eventData.WriteParameters(event);
    m_Owner.QueueEvent(event, parts.prefix, parts.version, false, true);
}
} // namespace ContinuousEvent
} // namespace Analytics
} // namespace RederEngine
