#include "engine/core/vevov/VevovCompilerService.h"
#include <string_view>
#include "engine/core/jobs/JobRecovery.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/vevov/InternalCallObservers.h"

static RuntimeStatic<VevovCompilerService> s_VevovCompilerService(kMemManager, "Managers", "VevovCompilerService");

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
