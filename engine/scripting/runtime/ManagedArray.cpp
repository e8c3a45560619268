#include "engine/scripting/runtime/ManagedArray.h"

#include <map>
#include <mutex>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
std::mutex s_ArrayClassMutex;
std::map<std::pair<ManagedClass*, int32_t>, ManagedClass*>* s_RankedArrayClasses;

ManagedClass* MakeArrayClass(ManagedClass* elementClass, int32_t rank)
{
    ManagedClass* klass = NewManagedClassRecord();
    klass->name = elementClass->name + (rank == 1 ? "[]" : "[" + std::string(static_cast<size_t>(rank - 1), ',') + "]");
    klass->nameSpace = elementClass->nameSpace;
    klass->fullName = elementClass->fullName + klass->name.substr(elementClass->name.size());
    klass->image = elementClass->image;
    klass->parent = System::ArrayBase::ClassOf();
    klass->kind = ManagedClassKind::Array;
    klass->typeCode = rank == 1 ? kManagedTypeSzArray : kManagedTypeArray;
    klass->rank = rank;
    klass->elementClass = elementClass;
    klass->instanceSize = System::ArrayBase::kElementsOffset;
    klass->flags = kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeSerializable;
    // As the typed view, whether or not its ClassOf has run: the engine makes arrays of a class
    // (query results, pixels) that C++ code then views as Array<T>.
    klass->construct = elementClass->arrayConstruct;
    if (klass->construct == nullptr)
        klass->construct = [](void* memory) { ::new (memory) System::ArrayBase; };
    klass->pointerFree = elementClass->IsValueType() && elementClass->referenceOffsets.empty();
    klass->type = {klass, false, 0};
    klass->byRefType = {klass, true, 0};
    klass->described = true;
    FinishManagedTypeTests(klass);
    return klass;
}
} // namespace

ManagedClass* ManagedArrayClass(ManagedClass* elementClass, int32_t rank)
{
    if (elementClass == nullptr || rank < 1)
        return nullptr;
    if (rank == 1)
    {
        if (ManagedClass* existing = elementClass->arrayClass.load(std::memory_order_acquire))
            return existing;
        ManagedClass* made = MakeArrayClass(elementClass, 1);
        ManagedClass* expected = nullptr;
        // A losing record stays unused in the arena; it is never handed out.
        if (!elementClass->arrayClass.compare_exchange_strong(expected, made))
            return expected;
        return made;
    }
    std::lock_guard<std::mutex> lock(s_ArrayClassMutex);
    if (s_RankedArrayClasses == nullptr)
        s_RankedArrayClasses = new std::map<std::pair<ManagedClass*, int32_t>, ManagedClass*>();
    ManagedClass*& slot = (*s_RankedArrayClasses)[{elementClass, rank}];
    if (slot == nullptr)
        slot = MakeArrayClass(elementClass, rank);
    return slot;
}

System::ArrayBase* NewManagedArray(ManagedClass* elementClass, uint32_t length)
{
    // The element class of a module that is not loaded has no record (a List of its objects
    // reaches here from its constructor); the script gets an exception, not a crash.
    if (elementClass == nullptr)
        ThrowNew<System::InvalidOperationException>(Str("An array of a managed class whose module is not loaded cannot be made."));
    ManagedClass* arrayClass = ManagedArrayClass(elementClass, 1);
    const size_t elementSize = static_cast<size_t>(ManagedClassElementSize(elementClass));
    const size_t size = System::ArrayBase::kElementsOffset + elementSize * length;
    auto* array = static_cast<System::ArrayBase*>(AllocateManagedObjectOfSize(arrayClass, size));
    array->m_Length = length;
    return array;
}

System::ArrayBase* NewManagedArrayOfLength(ManagedClass* elementClass, int32_t length)
{
    if (length < 0)
        ThrowNew<System::OverflowException>(Str("Arithmetic operation resulted in an overflow."));
    return NewManagedArray(elementClass, static_cast<uint32_t>(length));
}

ManagedClass* UseArrayConstruct(ManagedClass* arrayClass, void (*construct)(void* memory))
{
    // A registered element class's arrays are made so already: no write for other threads to race.
    if (arrayClass != nullptr && arrayClass->construct != construct)
        arrayClass->construct = construct;
    return arrayClass;
}

void ThrowArrayIndexOutOfRange()
{
    ThrowNew<System::IndexOutOfRangeException>();
}
