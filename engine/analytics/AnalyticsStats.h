// Writers for the members of the "dispatcherStats" event's parameters. Counts the tables call
// 32-bit saturate there instead of wrapping.
#pragma once
#include <cstdint>
#include <string>
#include <rapidjson/document.h>

using AnalyticsJsonAllocator = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;

struct AnalyticsStatsWriter
{
    rapidjson::Value& object;
    AnalyticsJsonAllocator& allocator;

    void AddInt32(const std::string& key, uint64_t value)
    {
        int32_t saturated = value > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(value);
        object.AddMember(rapidjson::Value(key.c_str(), allocator), rapidjson::Value(saturated), allocator);
    }
    void AddSigned32(const std::string& key, int32_t value)
    {
        object.AddMember(rapidjson::Value(key.c_str(), allocator), rapidjson::Value(value), allocator);
    }
    void AddUnsigned64(const std::string& key, uint64_t value)
    {
        object.AddMember(rapidjson::Value(key.c_str(), allocator), rapidjson::Value(value), allocator);
    }
    void AddObject(const std::string& key, rapidjson::Value& child)
    {
        object.AddMember(rapidjson::Value(key.c_str(), allocator), child, allocator);
    }
};
