#include "engine/scripting/lookup/ModuleLookupTables.h"

#include <cstring>
#include <iterator>
#include "engine/core/memory/Memory.h"
#include "engine/scripting/runtime/ManagedLookup.h"

namespace
{
struct LookupSlotInfo
{
    const char* nameSpace;
    const char* className;
    const char* methodName; // null for a class slot
    bool quiet;
};

struct LookupTableInfo
{
    const char* assembly;
    const LookupSlotInfo* slots;
    int32_t slotCount;
};

#define LOOKUP_MODULE_BEGIN(module, assembly) const LookupSlotInfo k##module##Slots[] = {
#define LOOKUP_CLASS(module, id, nameSpace, className, quiet) {nameSpace, className, nullptr, quiet},
#define LOOKUP_METHOD(module, id, nameSpace, className, methodName, quiet) {nameSpace, className, methodName, quiet},
#define LOOKUP_MODULE_END(module)                                                                  \
    };                                                                                             \
    static_assert(std::size(k##module##Slots) == size_t(k##module##ModuleSlotCount), "one record per slot");
#include "engine/scripting/lookup/ModuleLookupSlots.inc"
#undef LOOKUP_MODULE_BEGIN
#undef LOOKUP_CLASS
#undef LOOKUP_METHOD
#undef LOOKUP_MODULE_END

CallbackArray<> s_BuildCallbacks;
CallbackArray<> s_FreeCallbacks;

// Every build looks every slot up again, so a table used before the runtime load logs its
// missing entries at first use and again when the load rebuilds it.
void BuildTable(LookupTableSlot*& table, const LookupTableInfo& info)
{
    if (table != nullptr)
        REDER_FREE(kMemScriptManager, table);
    const size_t size = sizeof(LookupTableSlot) * static_cast<size_t>(info.slotCount);
    table = static_cast<LookupTableSlot*>(REDER_MALLOC_ALIGNED(kMemScriptManager, size, 8));
    memset(table, 0, size);
    for (int32_t i = 0; i < info.slotCount; ++i)
    {
        const LookupSlotInfo& slot = info.slots[i];
        if (slot.methodName == nullptr)
            table[i].klass = slot.quiet ? FindManagedClass(info.assembly, slot.nameSpace, slot.className)
                                        : FindManagedClassOrLogError(info.assembly, slot.nameSpace, slot.className);
        else
            table[i].method = slot.quiet ? FindManagedMethod(info.assembly, slot.nameSpace, slot.className, slot.methodName)
                                         : FindManagedMethodOrLogError(info.assembly, slot.nameSpace, slot.className, slot.methodName);
    }
}

void FreeTable(LookupTableSlot*& table)
{
    REDER_FREE(kMemScriptManager, table);
    table = nullptr;
}
} // namespace

#define LOOKUP_MODULE_BEGIN(module, assembly)                                                  \
    namespace                                                                                  \
    {                                                                                          \
    LookupTableSlot* s_##module##Table = nullptr;                                              \
    }                                                                                          \
    void Build##module##ModuleLookupTable()                                                    \
    {                                                                                          \
        BuildTable(s_##module##Table, {assembly, k##module##Slots, k##module##ModuleSlotCount});   \
    }                                                                                          \
    void Free##module##ModuleLookupTable()                                                     \
    {                                                                                          \
        FreeTable(s_##module##Table);                                                          \
    }                                                                                          \
    LookupTableSlot* Get##module##ModuleLookupTable()                                          \
    {                                                                                          \
        if (s_##module##Table == nullptr)                                                      \
        {                                                                                      \
            Build##module##ModuleLookupTable();                                                \
            RegisterLookupTableCallbacks(&Build##module##ModuleLookupTable, &Free##module##ModuleLookupTable); \
        }                                                                                      \
        return s_##module##Table;                                                              \
    }
#define LOOKUP_CLASS(module, id, nameSpace, className, quiet)
#define LOOKUP_METHOD(module, id, nameSpace, className, methodName, quiet)
#define LOOKUP_MODULE_END(module)
#include "engine/scripting/lookup/ModuleLookupSlots.inc"
#undef LOOKUP_MODULE_BEGIN
#undef LOOKUP_CLASS
#undef LOOKUP_METHOD
#undef LOOKUP_MODULE_END

CallbackArray<>& GetLookupTableBuildCallbacks()
{
    return s_BuildCallbacks;
}

CallbackArray<>& GetLookupTableFreeCallbacks()
{
    return s_FreeCallbacks;
}

void RegisterLookupTableCallbacks(void (*build)(), void (*free)())
{
    if (!s_BuildCallbacks.IsRegistered(build))
        s_BuildCallbacks.RegisterCallback(build);
    if (!s_FreeCallbacks.IsRegistered(free))
        s_FreeCallbacks.RegisterCallback(free);
}

const void* FindPlayerLoopStepType(const char* name)
{
    for (int32_t i = 0; i < kCoreModuleSlotCount; ++i)
    {
        const LookupSlotInfo& slot = kCoreSlots[i];
        if (slot.methodName == nullptr && std::strcmp(slot.nameSpace, "RederEngine.Experimental.PlayerLoop") == 0 &&
            std::strcmp(slot.className, name) == 0)
            return GetCoreModuleLookupTable()[i].klass;
    }
    return nullptr;
}
