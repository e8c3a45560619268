#include "engine/core/vevov/VevovCompilerService.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/hash/XXHash32.h"
#include "engine/core/jobs/JobRecovery.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/vevov/InternalCallObservers.h"

static RuntimeStatic<VevovCompilerService> s_VevovCompilerService(kMemManager, "Managers", "VevovCompilerService");
static VevovSecondaryTable s_SecondaryTable;

static void ClearSecondaryTable()
{
    ReadWriteSpinLock::AutoWriteLock lock(s_SecondaryTable.lock);
    // Its storage goes too: the table outlives the memory manager.
    s_SecondaryTable.functions = VevovFunctionMap(kMemManager);
}

static void RegisterSecondaryTableClearing(void*)
{
    GetGlobalCallbacks().beforeScriptingDomainUnload.RegisterCallback(&ClearSecondaryTable);
}

static void UnregisterSecondaryTableClearing(void*)
{
    GetGlobalCallbacks().beforeScriptingDomainUnload.UnregisterCallback(&ClearSecondaryTable);
    ClearSecondaryTable();
}

static RuntimeInitializeAndCleanup s_SecondaryTableClearing(RegisterSecondaryTableClearing, UnregisterSecondaryTableClearing);

uint32_t VevovNameHash::operator()(std::string_view name) const
{
    return XXHash32(name.data(), name.size(), kSeed);
}

static void MirrorInternalCall(const char* name, const void* function)
{
    GetVevovCompilerService().AddFunction(name, function);
}

VevovCompilerService::VevovCompilerService()
    : m_Functions(kMemManager)
{
    AddFunction("burst_abort", reinterpret_cast<const void*>(&VevovAbort));
    AddInternalCallObserver(MirrorInternalCall);
}

VevovCompilerService::~VevovCompilerService()
{
    RemoveInternalCallObserver(MirrorInternalCall);
}

void VevovCompilerService::AddFunction(const char* name, const void* function)
{
    m_Functions[core::string(name, std::char_traits<char>::length(name), kMemManager)] = function;
}

const void* VevovCompilerService::FindFunction(const char* name) const
{
    auto it = m_Functions.find(std::string_view(name));
    return it != m_Functions.end() ? it->second : nullptr;
}

VevovCompilerService& GetVevovCompilerService()
{
    return *s_VevovCompilerService.GetOrCreate();
}

VevovSecondaryTable& GetVevovSecondaryTable()
{
    return s_SecondaryTable;
}
