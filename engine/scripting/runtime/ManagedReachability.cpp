#include "engine/scripting/runtime/ManagedReachability.h"

#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>

#include <cstring>
#include <sys/mman.h>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
// Working memory comes straight from the system: a stopped thread may hold the allocator's lock.
void* MapWorkingMemory(size_t bytes)
{
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
    {
        FatalErrorString("Out of memory for a reachability calculation");
        abort();
    }
    return memory;
}
} // namespace

// An open-addressing set of visited objects.
struct ReachabilityVisitedSet
{
    uintptr_t* slots = nullptr;
    size_t capacity = 0; // a power of two
    size_t count = 0;

    void Create(size_t expected)
    {
        capacity = 1;
        while (capacity < 2 * expected)
            capacity <<= 1;
        slots = static_cast<uintptr_t*>(MapWorkingMemory(capacity * sizeof(uintptr_t)));
    }
    void Destroy() { munmap(slots, capacity * sizeof(uintptr_t)); }

    // True when the object was not in the set before.
    bool Insert(uintptr_t object)
    {
        if (2 * (count + 1) > capacity)
            Grow();
        size_t index = (object >> 4) * 0x9E3779B97F4A7C15ull & (capacity - 1);
        while (slots[index] != 0)
        {
            if (slots[index] == object)
                return false;
            index = (index + 1) & (capacity - 1);
        }
        slots[index] = object;
        count++;
        return true;
    }

    void Grow()
    {
        ReachabilityVisitedSet bigger;
        bigger.capacity = capacity * 2;
        bigger.slots = static_cast<uintptr_t*>(MapWorkingMemory(bigger.capacity * sizeof(uintptr_t)));
        for (size_t i = 0; i < capacity; ++i)
            if (slots[i] != 0)
                bigger.Insert(slots[i]);
        Destroy();
        *this = bigger;
    }
};

struct ReachabilityWorkStack
{
    System::Object** items = nullptr;
    size_t capacity = 0;
    size_t count = 0;

    void Create(size_t expected)
    {
        capacity = expected;
        items = static_cast<System::Object**>(MapWorkingMemory(capacity * sizeof(System::Object*)));
    }
    void Destroy() { munmap(items, capacity * sizeof(System::Object*)); }
    void Push(System::Object* object)
    {
        if (count == capacity)
        {
            auto* bigger = static_cast<System::Object**>(MapWorkingMemory(2 * capacity * sizeof(System::Object*)));
            memcpy(bigger, items, count * sizeof(System::Object*));
            Destroy();
            items = bigger;
            capacity *= 2;
        }
        items[count++] = object;
    }
};

struct ManagedReachability
{
    ManagedClass* filter;
    ManagedReachabilityReport report;
    void* userData;
    ManagedReachabilityNotice afterRestart;
    ReachabilityVisitedSet visited;
    ReachabilityWorkStack work;
    System::Object* batch[kManagedReachabilityBatch];
    int32_t batchCount;
    std::vector<ManagedClass*> staticClasses;
};

namespace
{
// Accepts a word when it points into a managed object; answers the object's start.
System::Object* ManagedObjectAt(void* word)
{
    if (word == nullptr)
        return nullptr;
    void* start = GC_base(word);
    if (start == nullptr || GC_size(start) < sizeof(System::Object))
        return nullptr;
    auto* object = static_cast<System::Object*>(start);
    if (!IsManagedClassRecord(object->GetManagedClass()))
        return nullptr;
    return object;
}

void Discover(ManagedReachability& calculation, void* word)
{
    System::Object* object = ManagedObjectAt(word);
    if (object != nullptr && calculation.visited.Insert(reinterpret_cast<uintptr_t>(object)))
        calculation.work.Push(object);
}

void DiscoverCallback(void* word, void* context)
{
    Discover(*static_cast<ManagedReachability*>(context), word);
}

void DiscoverInValue(ManagedReachability& calculation, const char* value, const ManagedClass* klass)
{
    for (int32_t offset : klass->referenceOffsets)
    {
        void* word;
        memcpy(&word, value + offset, sizeof(word));
        Discover(calculation, word);
    }
}

void Flush(ManagedReachability& calculation)
{
    if (calculation.batchCount > 0)
        calculation.report(calculation.batch, calculation.batchCount, calculation.userData);
    calculation.batchCount = 0;
}

void Report(ManagedReachability& calculation, System::Object* object)
{
    if (calculation.filter != nullptr && !ManagedClassHasParent(object->GetManagedClass(), calculation.filter))
        return;
    calculation.batch[calculation.batchCount++] = object;
    if (calculation.batchCount == kManagedReachabilityBatch)
        Flush(calculation);
}

void Drain(ManagedReachability& calculation)
{
    while (calculation.work.count > 0)
    {
        System::Object* object = calculation.work.items[--calculation.work.count];
        ManagedClass* klass = object->GetManagedClass();
        Report(calculation, object);
        const char* bytes = reinterpret_cast<const char*>(object);
        if (klass->kind == ManagedClassKind::Array)
        {
            const ManagedClass* element = klass->elementClass;
            const uint32_t length = ManagedArrayLengthUnchecked(static_cast<System::ArrayBase*>(object));
            const int32_t size = ManagedClassElementSize(const_cast<ManagedClass*>(element));
            const char* elements = bytes + System::ArrayBase::kElementsOffset;
            for (uint32_t i = 0; i < length; ++i)
            {
                if (element->IsReference())
                {
                    void* word;
                    memcpy(&word, elements + static_cast<size_t>(i) * 8, sizeof(word));
                    Discover(calculation, word);
                }
                else if (!element->referenceOffsets.empty())
                    DiscoverInValue(calculation, elements + static_cast<size_t>(i) * static_cast<size_t>(size), element);
            }
        }
        else if (klass->IsValueType())
            DiscoverInValue(calculation, bytes + kManagedObjectHeaderSize, klass);
        else
            DiscoverInValue(calculation, bytes, klass);
        if (klass->visitHiddenReferences != nullptr)
            klass->visitHiddenReferences(object, DiscoverCallback, &calculation);
    }
}
} // namespace

ManagedReachability* BeginManagedReachability(ManagedClass* filter, int32_t expectedObjectCount, ManagedReachabilityReport report, void* userData,
    ManagedReachabilityNotice afterRestart, ManagedReachabilityNotice beforeStop)
{
    auto* calculation = new ManagedReachability();
    calculation->filter = filter;
    calculation->report = report;
    calculation->userData = userData;
    calculation->afterRestart = afterRestart;
    calculation->batchCount = 0;
    const size_t expected = expectedObjectCount < 1000 ? 1000 : static_cast<size_t>(expectedObjectCount);
    calculation->visited.Create(expected);
    calculation->work.Create(expected);
    calculation->staticClasses = GetClassesWithStatics();
    if (beforeStop != nullptr)
        beforeStop(userData);
    StopOtherManagedThreads();
    return calculation;
}

void ManagedReachabilityFromRoot(System::Object* root, ManagedReachability* calculation)
{
    Discover(*calculation, root);
    Drain(*calculation);
}

void ManagedReachabilityFromStatics(ManagedReachability* calculation)
{
    for (ManagedClass* klass : calculation->staticClasses)
    {
        if (!klass->staticsReady.load(std::memory_order_acquire))
            continue;
        const char* statics = static_cast<const char*>(klass->staticData.load(std::memory_order_relaxed));
        for (const ManagedField* field : klass->fields)
        {
            if ((field->attributes & kFieldStatic) == 0 || field->type.klass == nullptr)
                continue;
            if (field->type.klass->IsReference())
            {
                void* word;
                memcpy(&word, statics + field->offset, sizeof(word));
                Discover(*calculation, word);
            }
            else
                DiscoverInValue(*calculation, statics + field->offset, field->type.klass);
        }
    }
    Drain(*calculation);
}

void EndManagedReachability(ManagedReachability* calculation)
{
    Flush(*calculation);
    RestartOtherManagedThreads();
    if (calculation->afterRestart != nullptr)
        calculation->afterRestart(calculation->userData);
    calculation->visited.Destroy();
    calculation->work.Destroy();
    delete calculation;
}
