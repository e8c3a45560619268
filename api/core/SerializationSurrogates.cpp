#include "api/core/SerializationSurrogates.h"

#include <cstring>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine::Serialization
{
namespace
{
bool IsSurrogateCollectionClass(const ManagedClass* klass, const char* name)
{
    return klass->genericDefinition != nullptr && klass->genericDefinition->nameSpace == "System.Collections.Generic" && klass->genericDefinition->name == name;
}

bool IsGenericListClass(const ManagedClass* klass)
{
    return IsSurrogateCollectionClass(klass, "List`1");
}

// The stored array of the element class, or InvalidCastException.
System::ArrayBase* SurrogateArrayOf(const Ref<System::Object>& stored, ManagedClass* element)
{
    ManagedClass* arrayClass = ManagedArrayClass(element, 1);
    if (!stored || ManagedObjectClass(stored.Get()) != arrayClass)
        ThrowInvalidCastException(stored ? ManagedObjectClass(stored.Get()) : arrayClass, arrayClass);
    return static_cast<System::ArrayBase*>(stored.Get());
}

// A generic list's class, or InvalidCastException.
ManagedClass* SurrogateListClassOf(const Ref<System::Object>& list)
{
    ManagedClass* klass = ManagedObjectClass(list.Get());
    if (!IsGenericListClass(klass))
        ThrowInvalidCastException(klass, System::Collections::IList::ClassOf());
    return klass;
}

template<class T>
T& SurrogateListField(const Ref<System::Object>& list, const char* name)
{
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(list.Get()) + ManagedFieldOffset(FindManagedField(ManagedObjectClass(list.Get()), name)));
}
} // namespace

void ListSerializationSurrogate::Statics::cctor(Statics& statics)
{
    statics.Default = New<ListSerializationSurrogate>();
}

void ListSerializationSurrogate::GetObjectData(Ref<System::Object> obj, Ref<System::Runtime::Serialization::SerializationInfo> info,
                                               System::Runtime::Serialization::StreamingContext)
{
    SurrogateListClassOf(obj);
    info->AddValue(Str("count"), SurrogateListField<int32_t>(obj, "_size"));
    info->AddValue(Str("items"), Ref<System::Object>(ArrayFromGenericList(obj)));
    info->AddValue(Str("version"), 0);
}

Ref<System::Object> ListSerializationSurrogate::SetObjectData(Ref<System::Object> obj, Ref<System::Runtime::Serialization::SerializationInfo> info,
                                                              System::Runtime::Serialization::StreamingContext,
                                                              Ref<System::Runtime::Serialization::ISurrogateSelector>)
{
    ManagedClass* klass = SurrogateListClassOf(obj);
    System::Object* exception = nullptr;
    Ref<System::Object> list = NewManagedObjectConstructed(klass, &exception);
    if (exception != nullptr)
        throw ThrownException(static_cast<System::Exception*>(exception));
    const int32_t size = info->GetInt32(Str("count"));
    if (size == 0)
        return list;
    Ref<System::Object> items = info->GetValue(Str("items"));
    ManagedClass* element = klass->genericArguments[0];
    ManagedClass* arrayClass = ManagedArrayClass(element, 1);
    if (!items || ManagedObjectClass(items.Get()) != arrayClass)
        ThrowInvalidCastException(items ? ManagedObjectClass(items.Get()) : arrayClass, arrayClass);
    Ref<System::ArrayBase> source = static_cast<System::ArrayBase*>(items.Get());
    if (size < 0 || size > source->get_Length())
        ThrowNew<System::InvalidOperationException>(Str("The stored list has fewer items than its count."));
    const int32_t elementSize = ManagedClassElementSize(element);
    Ref<System::ArrayBase> storage = NewManagedArray(element, static_cast<uint32_t>(size));
    std::memcpy(ManagedArrayElementAddress(storage.Get(), 0, elementSize), ManagedArrayElementAddress(source.Get(), 0, elementSize),
                static_cast<size_t>(size) * static_cast<size_t>(elementSize));
    SurrogateListField<System::ArrayBase*>(list, "_items") = storage.Get();
    SurrogateListField<int32_t>(list, "_size") = size;
    return list;
}

Ref<System::ArrayBase> ListSerializationSurrogate::ArrayFromGenericList(Ref<System::Object> list)
{
    ManagedClass* klass = SurrogateListClassOf(list);
    if (klass->genericArguments.empty())
        ThrowNew<System::IndexOutOfRangeException>();
    ManagedClass* element = klass->genericArguments[0];
    const int32_t count = SurrogateListField<int32_t>(list, "_size");
    const int32_t elementSize = ManagedClassElementSize(element);
    Ref<System::ArrayBase> result = NewManagedArray(element, static_cast<uint32_t>(count));
    if (count > 0)
        std::memcpy(ManagedArrayElementAddress(result.Get(), 0, elementSize),
                    ManagedArrayElementAddress(SurrogateListField<System::ArrayBase*>(list, "_items"), 0, elementSize),
                    static_cast<size_t>(count) * static_cast<size_t>(elementSize));
    return result;
}

void DictionarySerializationSurrogate::GetObjectData(Ref<System::Object> obj, Ref<System::Runtime::Serialization::SerializationInfo> info,
                                                     System::Runtime::Serialization::StreamingContext)
{
    Ref<System::ArrayBase> keys;
    Ref<System::ArrayBase> values;
    System::Runtime::Serialization::CollectDictionaryPairs(obj.Get(), keys, values);
    info->AddValue(Str("count"), keys->get_Length());
    info->AddValue(Str("keys"), Ref<System::Object>(keys));
    info->AddValue(Str("values"), Ref<System::Object>(values));
}

Ref<System::Object> DictionarySerializationSurrogate::SetObjectData(Ref<System::Object> obj, Ref<System::Runtime::Serialization::SerializationInfo> info,
                                                                    System::Runtime::Serialization::StreamingContext,
                                                                    Ref<System::Runtime::Serialization::ISurrogateSelector>)
{
    ManagedClass* klass = ManagedObjectClass(obj.Get());
    if (!IsSurrogateCollectionClass(klass, "Dictionary`2"))
        ThrowInvalidCastException(klass, System::Collections::IDictionary::ClassOf());
    const int32_t count = info->GetInt32(Str("count"));
    if (count == 0)
        return System::Runtime::Serialization::NewDictionaryFromPairs(klass, nullptr, nullptr, 0);
    System::ArrayBase* keys = SurrogateArrayOf(info->GetValue(Str("keys")), klass->genericArguments[0]);
    System::ArrayBase* values = SurrogateArrayOf(info->GetValue(Str("values")), klass->genericArguments[1]);
    return System::Runtime::Serialization::NewDictionaryFromPairs(klass, keys, values, count);
}

Ref<System::Runtime::Serialization::ISerializationSurrogate> GenericCollectionSurrogateSelector::GetSurrogate(
    Ref<System::Type> type, System::Runtime::Serialization::StreamingContext, Ref<System::Runtime::Serialization::ISurrogateSelector>& selector)
{
    ManagedClass* klass = type->GetClass();
    if (IsGenericListClass(klass))
    {
        selector = this;
        return StaticsOf<ListSerializationSurrogate>().Default;
    }
    if (IsSurrogateCollectionClass(klass, "Dictionary`2"))
    {
        selector = this;
        return New<DictionarySerializationSurrogate>();
    }
    selector = nullptr;
    return nullptr;
}

REDER_CLASS_BEGIN(ListSerializationSurrogate, "RederEngine.Serialization", "ListSerializationSurrogate")
    REDER_IMPLEMENTS(System::Runtime::Serialization::ISerializationSurrogate);
    REDER_STATICS();
    REDER_STATIC_FIELD(Default);
    REDER_METHOD(GetObjectData);
    REDER_METHOD(SetObjectData);
    REDER_METHOD(ArrayFromGenericList);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DictionarySerializationSurrogate, "RederEngine.Serialization", "DictionarySerializationSurrogate")
    REDER_IMPLEMENTS(System::Runtime::Serialization::ISerializationSurrogate);
    REDER_METHOD(GetObjectData);
    REDER_METHOD(SetObjectData);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GenericCollectionSurrogateSelector, "RederEngine.Serialization", "GenericCollectionSurrogateSelector")
    REDER_IMPLEMENTS(System::Runtime::Serialization::ISurrogateSelector);
    REDER_METHOD(GetSurrogate);
REDER_CLASS_END()
} // namespace RederEngine::Serialization
