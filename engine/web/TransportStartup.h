// The low-level network transport's start-up hooks. The transport itself (hosts, connections,
// message queues) is never started by the player; what runs is its random state, made at start-up
// and freed at shut-down, and the declaration of the HTTP file-system boot options nothing reads.
#pragma once
#include <cstdint>
#include "engine/core/bootconfig/BootConfigParameter.h"

struct TransportRandom
{
    uint32_t x, y, z, w;
};

// XorShift128: the next value of the state.
uint32_t NextRandom(TransportRandom& state);
// Null before start-up and after shut-down.
TransportRandom* GetTransportRandom();
// The host manager of the transport; null throughout, since nothing creates one.
void* GetTransportManager();
// How often the state was made and freed in this process.
uint32_t GetTransportRandomAllocationCount();
uint32_t GetTransportRandomFreeCount();

// The player's static-module entry: links the hooks in and makes sure the state exists.
void RegisterNetworkTransportModule();
// The start-up and shut-down pair (priority -5000 in the run-time list).
void InitializeTransportRandom(void*);
void CleanupTransportRandom(void*);

extern const BootConfigParameter<bool> kBootHttpFileSystemEnable;          // "http-filesystem-enable", false
extern const BootConfigParameter<const char*> kBootHttpFileSystemPrefix;   // "http-filesystem-prefix", ""
extern const BootConfigParameter<const char*> kBootHttpFileSystemApiKey;   // "http-filesystem-apikey", ""
extern const BootConfigParameter<const char*> kBootHttpFileSystemPubKey;   // "http-filesystem-pubkey", ""
