#include "engine/scripting/runtime/InternalCall.h"

#include <cstring>
#include <map>
#include <mutex>
#include "engine/core/logging/LogAssert.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace
{
struct InternalCallEntry
{
    void* function;
    const void* functionType;
};

struct InternalCallSite
{
    const char* signature; // an ABI declaration's constant
    const void* functionType;
};

// Entered before the runtime starts, so made on first use rather than by a static initialiser.
struct InternalCallTable
{
    std::mutex mutex;
    std::map<std::string, InternalCallEntry, std::less<>> entries;
    std::vector<InternalCallSite> sites;
};

InternalCallTable& Table()
{
    static InternalCallTable* table = new InternalCallTable();
    return *table;
}

// Under the table's mutex.
const InternalCallEntry* FindEntry(InternalCallTable& table, const char* signature)
{
    auto found = table.entries.find(std::string_view(signature));
    if (found == table.entries.end())
        if (const char* parenthesis = strchr(signature, '('))
            found = table.entries.find(std::string_view(signature, static_cast<size_t>(parenthesis - signature)));
    return found == table.entries.end() ? nullptr : &found->second;
}
} // namespace

void EnterInternalCall(const char* name, void* function, const void* functionType)
{
    InternalCallTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.entries.insert_or_assign(name, InternalCallEntry{function, functionType});
}

void* LookupInternalCall(const char* signature, const void* functionType)
{
    if (signature == nullptr)
        return nullptr;
    InternalCallTable& table = Table();
    InternalCallEntry entry;
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        const InternalCallEntry* found = FindEntry(table, signature);
        if (found == nullptr)
            return nullptr;
        entry = *found;
    }
    if (entry.functionType != functionType)
    {
        const std::string message = std::string("Internal call ") + signature + " was registered with another function type";
        ErrorString(message.c_str());
        return nullptr;
    }
    return entry.function;
}

void ThrowMissingInternalCall(const char* signature)
{
    ThrowNew<System::MissingMethodException>(Str(signature));
}

void DeclareInternalCallSite(const char* signature, const void* functionType)
{
    InternalCallTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.sites.push_back({signature, functionType});
}

std::vector<std::string> FindUnresolvedInternalCallSites()
{
    std::vector<InternalCallSite> sites;
    {
        InternalCallTable& table = Table();
        std::lock_guard<std::mutex> lock(table.mutex);
        sites = table.sites;
    }
    std::vector<std::string> unresolved;
    for (const InternalCallSite& site : sites)
        if (LookupInternalCall(site.signature, site.functionType) == nullptr)
            unresolved.push_back(site.signature);
    return unresolved;
}
