#include "engine/web/TransportStartup.h"
#include <atomic>
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/random/RandomState.h"

const BootConfigParameter<bool> kBootHttpFileSystemEnable("http-filesystem-enable", false);
const BootConfigParameter<const char*> kBootHttpFileSystemPrefix("http-filesystem-prefix", "");
const BootConfigParameter<const char*> kBootHttpFileSystemApiKey("http-filesystem-apikey", "");
const BootConfigParameter<const char*> kBootHttpFileSystemPubKey("http-filesystem-pubkey", "");

namespace
{
std::atomic<TransportRandom*> s_TransportRandom{nullptr};
std::atomic<uint32_t> s_Allocations{0};
std::atomic<uint32_t> s_Frees{0};

RuntimeInitializeAndCleanup s_TransportRandomHooks(&InitializeTransportRandom, &CleanupTransportRandom, -5000);
// The transport manager's clean-up: with no manager there is nothing to destroy.
RuntimeInitializeAndCleanup s_TransportManagerCleanup(nullptr, [](void*) {});
} // namespace

uint32_t NextRandom(TransportRandom& state)
{
    uint32_t t = state.x ^ (state.x << 11);
    state.x = state.y;
    state.y = state.z;
    state.z = state.w;
    state.w = state.w ^ (state.w >> 19) ^ t ^ (t >> 8);
    return state.w;
}

TransportRandom* GetTransportRandom()
{
    return s_TransportRandom.load(std::memory_order_acquire);
}

void* GetTransportManager()
{
    return nullptr;
}

uint32_t GetTransportRandomAllocationCount()
{
    return s_Allocations.load();
}

uint32_t GetTransportRandomFreeCount()
{
    return s_Frees.load();
}

void RegisterNetworkTransportModule()
{
    InitializeTransportRandom(nullptr);
}

void InitializeTransportRandom(void*)
{
    if (GetTransportRandom() != nullptr)
        return;
    TransportRandom* state = static_cast<TransportRandom*>(REDER_MALLOC_ALIGNED(kMemNetwork, sizeof(TransportRandom), 4));
    // The engine's entropy source: the system's secure bytes, else a hash of time, process,
    // engine version and device.
    RandomState seed;
    SeedRandomState(seed);
    static_assert(sizeof(seed) == sizeof(TransportRandom), "the same x, y, z, w words");
    std::memcpy(state, &seed, sizeof(seed));
    s_TransportRandom.store(state, std::memory_order_release);
    s_Allocations.fetch_add(1);
}

void CleanupTransportRandom(void*)
{
    TransportRandom* state = s_TransportRandom.exchange(nullptr);
    if (state == nullptr)
        return;
    FreeWithLabel(state, kMemNetwork);
    s_Frees.fetch_add(1);
}
