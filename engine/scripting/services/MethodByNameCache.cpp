#include "engine/scripting/services/MethodByNameCache.h"
#include <cstring>
#define XXH_INLINE_ALL
#include <xxhash.h>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/string/CoreString.h"
#include "engine/scripting/ManagedMethodSearch.h"

namespace
{
constexpr uint32_t kMethodNameSeed = 0x8F37154Bu;
constexpr uint32_t kInstanceMethodsOnly = 1;

// The name is part of the key: two names whose hashes collide stay two entries.
struct MethodKey
{
    ManagedClass* klass;
    uint32_t nameHash;
    core::string name;

    bool operator==(const MethodKey& other) const { return klass == other.klass && nameHash == other.nameHash && name == other.name; }
};

struct MethodKeyHash
{
    uint32_t operator()(const MethodKey& key) const { return core::hash<ManagedClass*>()(key.klass) ^ key.nameHash; }
};

typedef core::hash_map<MethodKey, ManagedMethod*, MethodKeyHash> MethodCache;

MethodCache* s_Cache = nullptr;
uint64_t s_SearchCount = 0;

RuntimeInitializeAndCleanup s_CacheLifetime(
    [](void*) {
        s_Cache = REDER_NEW(MethodCache, kMemScriptManager)(kMemScriptManager);
        GetGlobalCallbacks().beforeScriptingDomainUnload.RegisterCallback(&ClearMethodByNameCache);
    },
    [](void*) {
        GetGlobalCallbacks().beforeScriptingDomainUnload.UnregisterCallback(&ClearMethodByNameCache);
        REDER_DELETE(s_Cache, kMemScriptManager);
        s_Cache = nullptr;
    });
} // namespace

uint32_t HashMethodName(const char* name)
{
    return XXH32(name, std::strlen(name), kMethodNameSeed);
}

ManagedMethod* FindMethodCached(ManagedClass* klass, const char* name)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    MethodKey key{klass, HashMethodName(name), core::string(name)};
    if (s_Cache != nullptr)
    {
        auto found = s_Cache->find(key);
        if (found != s_Cache->end())
            return found->second;
    }
    ++s_SearchCount;
    ManagedMethod* method = FindMethodInClassHierarchy(klass, name, kInstanceMethodsOnly);
    if (s_Cache != nullptr)
        s_Cache->insert(key, method);
    return method;
}

void ClearMethodByNameCache()
{
    if (s_Cache != nullptr)
        s_Cache->clear();
}

uint64_t GetMethodByNameCacheSearchCount()
{
    return s_SearchCount;
}
