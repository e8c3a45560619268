#include <cstring>
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
// The object a reference field holds; interface references point inside their object.
System::Object* ReferenceAt(const char* field, const ManagedClass* type)
{
    void* pointer = nullptr;
    memcpy(&pointer, field, sizeof(pointer));
    if (pointer != nullptr && type->kind == ManagedClassKind::Interface)
        pointer = FindCollectedBlock(pointer);
    return static_cast<System::Object*>(pointer);
}

template<class Visit>
void ForEachInstanceField(const ManagedClass* klass, Visit visit)
{
    for (const ManagedField* field : klass->fields)
        if ((field->attributes & kFieldStatic) == 0 && field->type.klass != nullptr)
            visit(field->offset - kManagedObjectHeaderSize, field->type.klass);
}
} // namespace

bool ManagedValueEquals(const void* a, const void* b, size_t size, const ManagedClass* klass)
{
    if (klass == nullptr || klass->referenceOffsets.empty())
        return memcmp(a, b, size) == 0;
    bool equal = true;
    ForEachInstanceField(klass, [&](int32_t offset, ManagedClass* type) {
        const char* x = static_cast<const char*>(a) + offset;
        const char* y = static_cast<const char*>(b) + offset;
        if (!equal)
            return;
        if (type->IsReference())
        {
            System::Object* first = ReferenceAt(x, type);
            System::Object* second = ReferenceAt(y, type);
            equal = first == nullptr || second == nullptr ? first == second : first->Equals(second);
        }
        else
            equal = ManagedValueEquals(x, y, static_cast<size_t>(ManagedClassElementSize(type)), type);
    });
    return equal;
}

int32_t ManagedValueHash(const void* value, size_t size, const ManagedClass* klass)
{
    if (klass == nullptr || klass->referenceOffsets.empty())
        return HashManagedBytes(value, size);
    uint32_t hash = 17;
    ForEachInstanceField(klass, [&](int32_t offset, ManagedClass* type) {
        const char* field = static_cast<const char*>(value) + offset;
        int32_t fieldHash = 0;
        if (type->IsReference())
        {
            if (System::Object* object = ReferenceAt(field, type))
                fieldHash = object->GetHashCode();
        }
        else
            fieldHash = ManagedValueHash(field, static_cast<size_t>(ManagedClassElementSize(type)), type);
        hash = hash * 31 + static_cast<uint32_t>(fieldHash);
    });
    return static_cast<int32_t>(hash);
}
