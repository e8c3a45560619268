#include "engine/scripting/ManagedThreadScope.h"

#include "engine/core/threads/CurrentThread.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

ManagedThreadScope::ManagedThreadScope(ManagedDomain* domain)
{
    ManagedTempMemScope::Open(m_TempMemory, true);
    if (!CurrentThread::IsMainThread() && !IsCurrentThreadAttached())
        AttachThreadToRuntime(domain);
}

ManagedThreadScope::~ManagedThreadScope()
{
    ManagedTempMemScope::Close(m_TempMemory);
}
