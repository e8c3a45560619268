#include "engine/core/random/RandomState.h"
#include <unistd.h>
#include <atomic>
#include <cstring>
#include "engine/core/hash/SpookyHash.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/system/RandomBytes.h"
#include "engine/core/system/TimeTicks.h"
#include "engine/core/time/Clock.h"
#include "engine/core/system/HostFacts.h"

namespace
{
RandomState* s_GlobalRandomState = nullptr;
std::atomic<uint32_t> s_SeedCounter{0};

const char kBuildText[] = "2018.4.36f1_6cd387d23174";

uint64_t FoldedHash(const void* bytes, size_t length)
{
    uint64_t h1 = 0, h2 = 0;
    SpookyHash::Hash128(bytes, length, &h1, &h2);
    return h1 ^ h2;
}

void CreateGlobalRandomState(void*)
{
    RandomState* state = static_cast<RandomState*>(REDER_MALLOC_ALIGNED(kMemUtility, sizeof(RandomState), 4));
    SeedRandomState(*state);
    s_GlobalRandomState = state;
}

void DestroyGlobalRandomState(void*)
{
    REDER_FREE(kMemUtility, s_GlobalRandomState);
    s_GlobalRandomState = nullptr;
}

RuntimeInitializeAndCleanup s_GlobalRandomStateInitialization(CreateGlobalRandomState, DestroyGlobalRandomState);
} // namespace

RandomState* GetGlobalRandomState() { return s_GlobalRandomState; }

void SeedRandomState(RandomState& state)
{
    if (!ReadRandomBytes(&state, sizeof(state)))
        SeedRandomStateFromHostState(state);
}

void SeedRandomStateFromHostState(RandomState& state)
{
    const int32_t counter = static_cast<int32_t>(s_SeedCounter.fetch_add(1u) + 1u);
    const char* device = HostDeviceIdentifier();
    const uint64_t record[6] = {
        static_cast<uint64_t>(GetCurrentTimeTicks()),
        MonotonicClock().GetNanoseconds(),
        FoldedHash(kBuildText, sizeof(kBuildText) - 1),
        static_cast<uint64_t>(static_cast<int64_t>(counter)),
        static_cast<uint64_t>(static_cast<int64_t>(getpid())),
        FoldedHash(device, std::strlen(device)),
    };
    uint64_t h1 = 0, h2 = 0;
    SpookyHash::Hash128(record, sizeof(record), &h1, &h2);
    const uint64_t hash[2] = {h1, h2};
    std::memcpy(&state, hash, sizeof(state));
}

void InitRandomLanes(RandomLanes& out, int32_t seed)
{
    for (uint32_t lane = 0; lane < 4; ++lane)
    {
        uint32_t s = static_cast<uint32_t>(seed) + 367u * lane;
        out.x[lane] = s;
        out.y[lane] = out.x[lane] * 1812433253u + 1u;
        out.z[lane] = out.y[lane] * 1812433253u + 1u;
        out.w[lane] = out.z[lane] * 1812433253u + 1u;
    }
}
