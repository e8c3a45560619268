#include "engine/scripting/ManagedThreadScope.h"

#include "engine/core/threads/CurrentThread.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

ManagedThreadScope::ManagedThreadScope(ManagedDomain* domain)
{
    if (!CurrentThread::IsMainThread() && !IsCurrentThreadAttached())
        AttachThreadToRuntime(domain);
}
