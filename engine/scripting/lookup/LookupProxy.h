// Lookup proxies: one cached record per managed class that engine code reaches by name (the list
// is LookupProxies.inc). A proxy holds the class and a pinned empty array of it; every proxy is
// resolved when the scripting runtime has loaded its assemblies and reset when it unloads,
// through the one global registry.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/ManagedObjectHandle.h"

struct ManagedClass;
struct ManagedField;

struct LookupProxy
{
    ManagedClass* klass = nullptr;       // null while unresolved or when the class is absent
    ManagedObjectHandle emptyArray;      // a strong handle on an empty array of klass; -1 while unresolved
};

// A field some engine code reads directly inside objects of a proxy's class.
struct LookupProxyField
{
    int32_t offset; // from the object's start; -1 while unresolved or absent
    const char* name;
    ManagedField* field;
};

enum LookupProxyId : int32_t
{
#define LOOKUP_PROXY(id, assembly, nameSpace, name, proxyName) kLookupProxy_##id,
#include "engine/scripting/lookup/LookupProxies.inc"
#undef LOOKUP_PROXY
    kLookupProxyCount
};

LookupProxy& GetLookupProxy(LookupProxyId id);

// The two proxies with cached fields.
namespace Scripting::RederEngine::GUIContentProxy
{
extern LookupProxyField Text;
extern LookupProxyField Image;
extern LookupProxyField Tooltip;
} // namespace Scripting::RederEngine::GUIContentProxy
namespace Scripting::RederEngine::ObjectProxy
{
extern LookupProxyField CachedPtr;
} // namespace Scripting::RederEngine::ObjectProxy

struct LookupProxyEntry
{
    const char* name; // "::Scripting::RederEngine::ObjectProxy"
    void (*resolve)();
    void (*reset)();
};

class LookupProxyRegistry
{
public:
    LookupProxyRegistry();
    // No check for duplicates; entries are never removed.
    void Add(const char* name, void (*resolve)(), void (*reset)());
    const dynamic_array<LookupProxyEntry>& GetEntries() const { return m_Entries; }

private:
    dynamic_array<LookupProxyEntry> m_Entries;
};

// Null before the run-time initialisation made it and after its clean-up.
LookupProxyRegistry* GetLookupProxyRegistry();
void CreateLookupProxyRegistry();
void DestroyLookupProxyRegistry();
// Every entry's resolve (or reset) in registration order; null callbacks are skipped.
void ResolveAllLookupProxies(LookupProxyRegistry* registry);
void ResetAllLookupProxies(LookupProxyRegistry* registry);
