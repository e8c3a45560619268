// The fields of a managed List`1 as internal calls fill and read them in place.
#pragma once
#include <algorithm>
#include <cstdint>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace ui_bindings
{
// A managed List`1 as the runtime lays it out after the header: item array, count, version.
struct ListFields
{
    System::ArrayBase* items;
    int32_t size;
    int32_t version;
};
static_assert(sizeof(ListFields) == 16);

inline ListFields& FieldsOf(System::Object* list)
{
    if (list == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("list"));
    return *reinterpret_cast<ListFields*>(reinterpret_cast<char*>(list) + 16);
}

// The list's elements become count values written by write(element, i); a backing array shorter
// than count is replaced by one of exactly count elements, a longer one keeps its tail.
template<class T, class Write>
void FillList(System::Object* list, int32_t count, Write&& write)
{
    ListFields& fields = FieldsOf(list);
    if (fields.items == nullptr || fields.items->get_Length() < count)
    {
        ManagedClass* elementClass = fields.items != nullptr ? fields.items->GetManagedClass()->elementClass : nullptr;
        if (elementClass == nullptr)
            ThrowNew<System::ArgumentException>(Str("The list has no element type to grow with."));
        fields.items = NewManagedArray(elementClass, uint32_t(count));
    }
    T* elements = static_cast<T*>(fields.items->Data());
    for (int32_t i = 0; i < count; ++i)
        write(elements[i], i);
    fields.size = count;
    fields.version++;
}

template<class T>
const T* ListElements(System::Object* list, int32_t& count)
{
    ListFields& fields = FieldsOf(list);
    count = fields.items != nullptr ? std::min(fields.size, fields.items->get_Length()) : 0;
    return fields.items != nullptr ? static_cast<const T*>(fields.items->Data()) : nullptr;
}

} // namespace ui_bindings
