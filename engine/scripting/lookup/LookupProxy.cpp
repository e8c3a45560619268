#include "engine/scripting/lookup/LookupProxy.h"

#include <cstring>
#include <iterator>
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
struct LookupProxyInfo
{
    const char* assembly;
    const char* nameSpace;
    const char* name;
    const char* proxyName;
};

const LookupProxyInfo kProxyInfo[] = {
#define LOOKUP_PROXY(id, assembly, nameSpace, name, proxyName) {assembly, nameSpace, name, proxyName},
#include "engine/scripting/lookup/LookupProxies.inc"
#undef LOOKUP_PROXY
};
static_assert(sizeof(kProxyInfo) / sizeof(kProxyInfo[0]) == kLookupProxyCount, "one record per proxy");

LookupProxy s_Proxies[kLookupProxyCount];
LookupProxyRegistry* s_Registry = nullptr;

void ResolveFields(ManagedClass* klass, LookupProxyField* const* fields, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        LookupProxyField& cached = *fields[i];
        char fieldName[32] = "m_";
        strncat(fieldName, cached.name, sizeof(fieldName) - 3);
        cached.field = FindManagedField(klass, fieldName);
        cached.offset = cached.field ? ManagedFieldOffset(cached.field) : -1;
    }
}

void ResetFields(LookupProxyField* const* fields, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        fields[i]->field = nullptr;
        fields[i]->offset = -1;
    }
}

LookupProxyField* const kGUIContentFields[] = {&Scripting::RederEngine::GUIContentProxy::Text, &Scripting::RederEngine::GUIContentProxy::Image,
                                               &Scripting::RederEngine::GUIContentProxy::Tooltip};
LookupProxyField* const kObjectFields[] = {&Scripting::RederEngine::ObjectProxy::CachedPtr};

template<LookupProxyId Id>
void ResolveProxy()
{
    LookupProxy& proxy = s_Proxies[Id];
    const LookupProxyInfo& info = kProxyInfo[Id];
    proxy.klass = FindManagedClass(info.assembly, info.nameSpace, info.name);
    if (proxy.klass == nullptr)
        return;
    proxy.emptyArray.AcquireStrong(reinterpret_cast<System::Object*>(NewManagedArray(proxy.klass, 0)));
    if constexpr (Id == kLookupProxy_RederEngine_GUIContent)
        ResolveFields(proxy.klass, kGUIContentFields, std::size(kGUIContentFields));
    if constexpr (Id == kLookupProxy_RederEngine_Object)
        ResolveFields(proxy.klass, kObjectFields, std::size(kObjectFields));
}

template<LookupProxyId Id>
void ResetProxy()
{
    LookupProxy& proxy = s_Proxies[Id];
    proxy.klass = nullptr;
    proxy.emptyArray.Release();
    if constexpr (Id == kLookupProxy_RederEngine_GUIContent)
        ResetFields(kGUIContentFields, std::size(kGUIContentFields));
    if constexpr (Id == kLookupProxy_RederEngine_Object)
        ResetFields(kObjectFields, std::size(kObjectFields));
}

// Registration of every proxy, in list order, once the registry exists.
void RegisterAllLookupProxies(void*)
{
    LookupProxyRegistry* registry = GetLookupProxyRegistry();
#define LOOKUP_PROXY(id, assembly, nameSpace, name, proxyName) \
    registry->Add(proxyName, &ResolveProxy<kLookupProxy_##id>, &ResetProxy<kLookupProxy_##id>);
#include "engine/scripting/lookup/LookupProxies.inc"
#undef LOOKUP_PROXY
}

// The registry comes first (priority -1), then the proxies register (priority 0).
RuntimeInitializeAndCleanup s_RegistryLifetime([](void*) { CreateLookupProxyRegistry(); }, [](void*) { DestroyLookupProxyRegistry(); }, -1);
RuntimeInitializeAndCleanup s_ProxyRegistration(&RegisterAllLookupProxies, nullptr, 0);
} // namespace

namespace Scripting::RederEngine::GUIContentProxy
{
LookupProxyField Text = {-1, "Text", nullptr};
LookupProxyField Image = {-1, "Image", nullptr};
LookupProxyField Tooltip = {-1, "Tooltip", nullptr};
} // namespace Scripting::RederEngine::GUIContentProxy
namespace Scripting::RederEngine::ObjectProxy
{
LookupProxyField CachedPtr = {-1, "CachedPtr", nullptr};
} // namespace Scripting::RederEngine::ObjectProxy

LookupProxy& GetLookupProxy(LookupProxyId id)
{
    return s_Proxies[id];
}

LookupProxyRegistry::LookupProxyRegistry() : m_Entries(kMemDynamicArray)
{
    m_Entries.reserve(128);
}

void LookupProxyRegistry::Add(const char* name, void (*resolve)(), void (*reset)())
{
    m_Entries.push_back(LookupProxyEntry{name, resolve, reset});
}

LookupProxyRegistry* GetLookupProxyRegistry()
{
    return s_Registry;
}

void CreateLookupProxyRegistry()
{
    s_Registry = REDER_NEW(LookupProxyRegistry, kMemScriptingNativeRuntime)();
}

void DestroyLookupProxyRegistry()
{
    REDER_DELETE(s_Registry, kMemScriptingNativeRuntime);
    s_Registry = nullptr;
}

void ResolveAllLookupProxies(LookupProxyRegistry* registry)
{
    // The count is read again after each call.
    for (size_t i = 0; i < registry->GetEntries().size(); ++i)
        if (void (*resolve)() = registry->GetEntries()[i].resolve)
            resolve();
}

void ResetAllLookupProxies(LookupProxyRegistry* registry)
{
    for (size_t i = 0; i < registry->GetEntries().size(); ++i)
        if (void (*reset)() = registry->GetEntries()[i].reset)
            reset();
}
