// The engine's hash map against std::unordered_map: insert and lookup of 1M integer keys.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>
#include "engine/core/containers/HashMap.h"

namespace
{
constexpr size_t kKeyCount = 1000000;

// Distinct keys in random order, like instance IDs handed out and looked up out of order.
std::vector<int32_t> ShuffledKeys(uint32_t seed)
{
    std::vector<int32_t> keys(kKeyCount);
    for (size_t i = 0; i < kKeyCount; ++i)
        keys[i] = int32_t(i * 2 + 1);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
    return keys;
}

const std::vector<int32_t>& InsertOrder()
{
    static const std::vector<int32_t> keys = ShuffledKeys(42);
    return keys;
}

// Another order, so that lookups do not walk the nodes of a node-based map in allocation order.
const std::vector<int32_t>& LookupOrder()
{
    static const std::vector<int32_t> keys = ShuffledKeys(7);
    return keys;
}

using StdMap = std::unordered_map<int32_t, void*>;

template<class Map>
void Insert(Map& map, int32_t key)
{
    if constexpr (std::is_same_v<Map, StdMap>)
        map.emplace(key, &map);
    else
        map.insert(key, &map);
}

template<class Map>
void BM_Insert1M(benchmark::State& state)
{
    const std::vector<int32_t>& keys = InsertOrder();
    for (auto _ : state)
    {
        Map map;
        for (int32_t key : keys)
            Insert(map, key);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kKeyCount));
}

template<class Map>
void BM_Lookup1M(benchmark::State& state)
{
    Map map;
    for (int32_t key : InsertOrder())
        Insert(map, key);
    const std::vector<int32_t>& keys = LookupOrder();
    for (auto _ : state)
    {
        size_t found = 0;
        for (int32_t key : keys)
            found += map.find(key) != map.end();
        for (int32_t key : keys) // misses: the even numbers
            found += map.find(key + 1) != map.end();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kKeyCount) * 2);
}

BENCHMARK(BM_Insert1M<IntKeyHashMap>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert1M<StdMap>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup1M<IntKeyHashMap>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup1M<StdMap>)->Unit(benchmark::kMillisecond);
} // namespace
