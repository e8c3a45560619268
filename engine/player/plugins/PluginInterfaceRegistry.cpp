#include "engine/player/plugins/PluginInterfaceRegistry.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/player/plugins/GraphicsPluginInterface.h"
#include "engine/player/plugins/ProfilerPluginInterface.h"

namespace
{
struct RegistryEntry
{
    PluginInterfaceGUID guid;
    void* table;
};

// Sorted by the high half, then the low half.
dynamic_array<RegistryEntry>* s_Registry = nullptr;

bool Precedes(const PluginInterfaceGUID& a, const PluginInterfaceGUID& b)
{
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

// The first entry not before the GUID.
RegistryEntry* LowerBound(const PluginInterfaceGUID& guid)
{
    RegistryEntry* first = s_Registry->begin();
    size_t count = s_Registry->size();
    while (count > 0)
    {
        size_t half = count / 2;
        if (Precedes(first[half].guid, guid))
        {
            first += half + 1;
            count -= half + 1;
        }
        else
        {
            count = half;
        }
    }
    return first;
}

void* LookupInterfaceByHalves(uint64_t high, uint64_t low)
{
    if (s_Registry == nullptr)
        return nullptr;
    PluginInterfaceGUID guid = {high, low};
    RegistryEntry* found = LowerBound(guid);
    return found != s_Registry->end() && found->guid.high == high && found->guid.low == low ? found->table : nullptr;
}

void AddInterfaceByHalves(uint64_t high, uint64_t low, void* table)
{
    if (s_Registry == nullptr)
        return;
    PluginInterfaceGUID guid = {high, low};
    RegistryEntry* found = LowerBound(guid);
    if (found != s_Registry->end() && found->guid.high == high && found->guid.low == low)
        return;
    size_t position = size_t(found - s_Registry->begin());
    s_Registry->emplace_back();
    for (size_t i = s_Registry->size() - 1; i > position; --i)
        (*s_Registry)[i] = (*s_Registry)[i - 1];
    (*s_Registry)[position] = RegistryEntry{guid, table};
}

void* LookupInterface(const PluginInterfaceGUID* guid)
{
    return LookupInterfaceByHalves(guid->high, guid->low);
}

void AddInterface(const PluginInterfaceGUID* guid, void* table)
{
    AddInterfaceByHalves(guid->high, guid->low, table);
}

PluginInterfaces s_PluginInterfaces = {LookupInterface, AddInterface, LookupInterfaceByHalves, AddInterfaceByHalves};

void CreateRegistry(void*)
{
    if (s_Registry == nullptr)
        s_Registry = REDER_NEW(dynamic_array<RegistryEntry>, kMemDefault)(kMemDefault);
}

void DestroyRegistry(void*)
{
    REDER_DELETE(s_Registry, kMemDefault);
    s_Registry = nullptr;
}

// The registry first, then the engine's own tables; the graphics back ends add theirs later.
RuntimeInitializeAndCleanup s_RegistryInitializer(CreateRegistry, DestroyRegistry, -10);
RuntimeInitializeAndCleanup s_ProfilerInterfaceInitializer([](void*) { InitializeProfilerPluginInterface(); }, nullptr, -9);
RuntimeInitializeAndCleanup s_GraphicsInterfaceInitializer([](void*) { InitializeGraphicsPluginInterface(); },
                                                           [](void*) { CleanupGraphicsPluginInterface(); }, 0);
} // namespace

PluginInterfaces& GetPluginInterfaces()
{
    return s_PluginInterfaces;
}
