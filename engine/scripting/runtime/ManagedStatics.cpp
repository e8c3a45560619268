#include "engine/scripting/runtime/ManagedStatics.h"

#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>

#include <cstring>
#include "engine/scripting/runtime/ManagedMetadata.h"

namespace
{
std::mutex s_StaticClassesMutex;
std::vector<ManagedClass*> s_StaticClasses;
} // namespace

void* EnsureManagedStatics(ManagedClass* klass)
{
    if (klass->staticsReady.load(std::memory_order_acquire))
        return klass->staticData.load(std::memory_order_relaxed);
    std::lock_guard<std::recursive_mutex> lock(klass->staticMutex);
    void* statics = klass->staticData.load(std::memory_order_relaxed);
    // Ready meanwhile, or reached again by this thread's own static constructor.
    if (klass->staticsReady.load(std::memory_order_relaxed) || klass->staticsConstructing)
        return statics;
    if (statics == nullptr)
    {
        // Uncollectable and scanned: the statics are a root.
        statics = GC_MALLOC_UNCOLLECTABLE(static_cast<size_t>(klass->staticSize));
        memset(statics, 0, static_cast<size_t>(klass->staticSize));
        klass->staticData.store(statics, std::memory_order_relaxed);
        std::lock_guard<std::mutex> listLock(s_StaticClassesMutex);
        s_StaticClasses.push_back(klass);
    }
    if (klass->staticConstructor != nullptr)
    {
        klass->staticsConstructing = true;
        try
        {
            klass->staticConstructor(statics);
        }
        catch (...)
        {
            klass->staticsConstructing = false;
            throw;
        }
        klass->staticsConstructing = false;
    }
    klass->staticsReady.store(true, std::memory_order_release);
    return statics;
}

void ResetManagedStatics()
{
    // The list's lock is not held while a class's is taken: a class's first use takes them the
    // other way round (its own, then the list's to enter it).
    for (ManagedClass* klass : GetClassesWithStatics())
    {
        std::lock_guard<std::recursive_mutex> lock(klass->staticMutex);
        memset(klass->staticData.load(), 0, static_cast<size_t>(klass->staticSize));
        klass->staticsReady.store(false, std::memory_order_release);
    }
}

std::vector<ManagedClass*> GetClassesWithStatics()
{
    std::lock_guard<std::mutex> listLock(s_StaticClassesMutex);
    return s_StaticClasses;
}
