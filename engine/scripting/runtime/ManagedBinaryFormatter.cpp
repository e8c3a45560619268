#include "engine/scripting/runtime/ManagedBinaryFormatter.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System::Runtime::Serialization
{
namespace
{
constexpr char kFormatterMagic[4] = {'R', 'B', 'F', '1'};
// Deep enough for any record the game keeps; a cycle ends here instead of in a stack overflow.
constexpr int kFormatterMaxDepth = 64;

enum FormatterTag : uint8_t
{
    kFormatterNull = 0,
    kFormatterBool = 1,
    kFormatterInt32 = 2,
    kFormatterInt64 = 3,
    kFormatterSingle = 4,
    kFormatterDouble = 5,
    kFormatterString = 6,
    kFormatterArray = 7,
    kFormatterObject = 8,
    kFormatterByte = 9,
};

[[noreturn]] void FailSerialization(const std::string& message)
{
    ThrowNew<SerializationException>(String::New(message.c_str()));
}

struct FormatterAllowList
{
    std::mutex mutex;
    std::unordered_map<std::string, ManagedClass*> byName;
};

FormatterAllowList& GetFormatterAllowList()
{
    static FormatterAllowList list;
    return list;
}

bool IsFormatterPrimitive(ManagedClass* klass)
{
    switch (klass->typeCode)
    {
        case kManagedTypeBoolean:
        case kManagedTypeU1:
        case kManagedTypeI4:
        case kManagedTypeI8:
        case kManagedTypeR4:
        case kManagedTypeR8:
        case kManagedTypeString:
            return !ManagedClassIsEnum(klass);
        default:
            return false;
    }
}

bool IsCollectionDefinition(ManagedClass* klass, const char* name)
{
    ManagedClass* definition = klass->genericDefinition;
    return definition != nullptr && definition->nameSpace == "System.Collections.Generic" && definition->name == name;
}

template<class T>
T& FormatterFieldOf(Object* object, const char* name)
{
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(object) + ManagedFieldOffset(FindManagedField(ManagedObjectClass(object), name)));
}

int32_t FormatterArrayLength(ArrayBase* array)
{
    return array != nullptr ? array->get_Length() : 0;
}

ManagedMethod* FindDictionaryAdd(ManagedClass* klass)
{
    std::vector<ManagedMethod*> methods;
    ManagedClassMethods(klass, methods);
    for (ManagedMethod* method : methods)
        if (std::strcmp(ManagedMethodName(method), "Add") == 0 && ManagedMethodParameterCount(method) == 2)
            return method;
    return nullptr;
}

// Element i of an array as an invoker argument: the reference itself, or the value's address.
void* FormatterArgumentAt(ArrayBase* array, ManagedClass* element, int32_t index)
{
    void* address = ManagedArrayElementAddress(array, index, ManagedClassElementSize(element));
    return ManagedClassIsValueType(element) ? address : *static_cast<Object**>(address);
}

// ---------------------------------------------------------------------------------------------
// Writing.

class FormatterWriter
{
public:
    explicit FormatterWriter(Ref<ISurrogateSelector> selector) : m_Selector(selector), m_Bytes(kFormatterMagic, kFormatterMagic + sizeof(kFormatterMagic)) {}

    void WriteValue(Object* value, int depth)
    {
        if (depth > kFormatterMaxDepth)
            FailSerialization("The object graph is too deep (or has a cycle) to serialize.");
        if (value == nullptr)
            return WriteByte(kFormatterNull);
        ManagedClass* klass = ManagedObjectClass(value);
        if (IsFormatterPrimitive(klass))
            return WritePrimitive(klass, klass->typeCode == kManagedTypeString ? static_cast<void*>(value) : UnboxManagedValue(value));
        if (klass->rank == 1)
            return WriteArray(static_cast<ArrayBase*>(value), klass, depth);
        WriteObject(value, klass, depth);
    }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    void WriteByte(uint8_t value) { m_Bytes.push_back(value); }
    void WriteRaw(const void* data, size_t size) { m_Bytes.insert(m_Bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size); }
    void WriteInt32(int32_t value) { WriteRaw(&value, sizeof(value)); }
    void WriteText(const char* text)
    {
        const int32_t length = static_cast<int32_t>(std::strlen(text));
        WriteInt32(length);
        WriteRaw(text, static_cast<size_t>(length));
    }

    // For a string, address is the string object; else the value's bytes.
    void WritePrimitive(ManagedClass* klass, void* address)
    {
        switch (klass->typeCode)
        {
            case kManagedTypeBoolean: WriteByte(kFormatterBool); return WriteRaw(address, 1);
            case kManagedTypeU1: WriteByte(kFormatterByte); return WriteRaw(address, 1);
            case kManagedTypeI4: WriteByte(kFormatterInt32); return WriteRaw(address, 4);
            case kManagedTypeI8: WriteByte(kFormatterInt64); return WriteRaw(address, 8);
            case kManagedTypeR4: WriteByte(kFormatterSingle); return WriteRaw(address, 4);
            case kManagedTypeR8: WriteByte(kFormatterDouble); return WriteRaw(address, 8);
            default:
            {
                String* text = static_cast<String*>(address);
                WriteByte(kFormatterString);
                WriteInt32(text->get_Length());
                return WriteRaw(text->Chars(), static_cast<size_t>(text->get_Length()) * 2);
            }
        }
    }

    void WriteArray(ArrayBase* array, ManagedClass* klass, int depth)
    {
        ManagedClass* element = klass->elementClass;
        const bool primitiveElements = element->typeCode != kManagedTypeString && IsFormatterPrimitive(element);
        if (ManagedClassIsValueType(element) && !primitiveElements)
            FailSerialization(std::string("Arrays of ") + klass->fullName + " cannot be serialized.");
        WriteByte(kFormatterArray);
        WriteText(klass->fullName.c_str());
        const int32_t count = array->get_Length();
        WriteInt32(count);
        const int32_t size = ManagedClassElementSize(element);
        for (int32_t index = 0; index < count; ++index)
        {
            void* address = ManagedArrayElementAddress(array, index, size);
            if (primitiveElements)
                WritePrimitive(element, address);
            else
                WriteValue(*static_cast<Object**>(address), depth + 1);
        }
    }

    void WriteObject(Object* value, ManagedClass* klass, int depth)
    {
        Ref<SerializationInfo> info = New<SerializationInfo>();
        Ref<ISerializationSurrogate> surrogate;
        if (m_Selector)
        {
            Ref<ISurrogateSelector> chosen;
            surrogate = m_Selector->GetSurrogate(static_cast<Type*>(ManagedClassTypeObject(klass)), StreamingContext{}, chosen);
        }
        if (surrogate)
            surrogate->GetObjectData(value, info, StreamingContext{});
        else
            CollectFields(value, klass, info);
        WriteByte(kFormatterObject);
        WriteText(klass->fullName.c_str());
        const int32_t count = info->get_MemberCount();
        WriteInt32(count);
        for (int32_t index = 0; index < count; ++index)
        {
            WriteText(info->m_Names->get_Item(index)->ToUtf8().c_str());
            WriteValue(info->m_Values->get_Item(index).Get(), depth + 1);
        }
    }

    static void CollectFields(Object* value, ManagedClass* klass, const Ref<SerializationInfo>& info)
    {
        if ((klass->flags & kTypeAttributeSerializable) == 0)
            FailSerialization(std::string("Type '") + klass->fullName + "' is not marked as serializable.");
        for (ManagedClass* level = klass; level != nullptr && level->parent != nullptr; level = level->parent)
        {
            for (ManagedField* field : level->fields)
            {
                if ((field->attributes & (kFieldStatic | kFieldNotSerialized)) != 0)
                    continue;
                void* address = reinterpret_cast<uint8_t*>(value) + field->offset;
                ManagedClass* type = ManagedClassFromType(&field->type);
                Ref<Object> boxed;
                if (type != nullptr && ManagedClassIsValueType(type))
                {
                    if (!IsFormatterPrimitive(type))
                        FailSerialization(std::string("Field '") + field->name + "' of '" + klass->fullName + "' cannot be serialized.");
                    boxed = NewManagedObject(type);
                    std::memcpy(UnboxManagedValue(boxed.Get()), address, static_cast<size_t>(ManagedClassElementSize(type)));
                }
                else
                    boxed = *static_cast<Object**>(address);
                info->AddValue(String::New(field->name.c_str()), boxed);
            }
        }
    }

    Ref<ISurrogateSelector> m_Selector;
    std::vector<uint8_t> m_Bytes;
};

// ---------------------------------------------------------------------------------------------
// Reading. Every count is checked against the bytes left before anything is made.

class FormatterReader
{
public:
    FormatterReader(const std::vector<uint8_t>& bytes, Ref<ISurrogateSelector> selector) : m_Bytes(bytes), m_Selector(selector) {}

    Ref<Object> ReadGraph()
    {
        if (m_Bytes.size() < 4 || std::memcmp(m_Bytes.data(), kFormatterMagic, 4) != 0)
            FailSerialization("The data is not a serialized object graph.");
        m_Position = 4;
        Ref<Object> graph = ReadValue(0);
        if (m_Position != m_Bytes.size())
            FailSerialization("The serialized object graph is followed by stray bytes.");
        return graph;
    }

private:
    size_t Left() const { return m_Bytes.size() - m_Position; }

    void ReadRaw(void* out, size_t size)
    {
        if (size > Left())
            FailSerialization("The serialized object graph is truncated.");
        if (size == 0)
            return; // an empty string's buffer may be null
        std::memcpy(out, m_Bytes.data() + m_Position, size);
        m_Position += size;
    }

    uint8_t ReadByte()
    {
        uint8_t value;
        ReadRaw(&value, 1);
        return value;
    }

    // A count of items that take at least itemSize bytes each.
    int32_t ReadCount(size_t itemSize)
    {
        int32_t count;
        ReadRaw(&count, sizeof(count));
        if (count < 0 || static_cast<size_t>(count) > Left() / itemSize)
            FailSerialization("The serialized object graph holds a count past its end.");
        return count;
    }

    std::string ReadText()
    {
        const int32_t length = ReadCount(1);
        std::string text(reinterpret_cast<const char*>(m_Bytes.data() + m_Position), static_cast<size_t>(length));
        m_Position += static_cast<size_t>(length);
        return text;
    }

    ManagedClass* ReadType()
    {
        const std::string name = ReadText();
        ManagedClass* klass = SerializationBinder::Resolve(name.c_str());
        if (klass == nullptr)
            FailSerialization("Type '" + name + "' is not allowed in serialized data.");
        return klass;
    }

    template<class T>
    Ref<Object> ReadBoxed()
    {
        T value;
        ReadRaw(&value, sizeof(value));
        return Box(value);
    }

    Ref<Object> ReadValue(int depth)
    {
        if (depth > kFormatterMaxDepth)
            FailSerialization("The serialized object graph is too deep.");
        switch (ReadByte())
        {
            case kFormatterNull: return nullptr;
            case kFormatterBool: return Box(ReadByte() != 0);
            case kFormatterByte: return ReadBoxed<uint8_t>();
            case kFormatterInt32: return ReadBoxed<int32_t>();
            case kFormatterInt64: return ReadBoxed<int64_t>();
            case kFormatterSingle: return ReadBoxed<float>();
            case kFormatterDouble: return ReadBoxed<double>();
            case kFormatterString:
            {
                const int32_t length = ReadCount(2);
                std::vector<char16_t> units(static_cast<size_t>(length));
                ReadRaw(units.data(), units.size() * 2);
                return String::FromUtf16(units.data(), length);
            }
            case kFormatterArray: return ReadArray(depth);
            case kFormatterObject: return ReadObject(depth);
            default: FailSerialization("The serialized object graph holds an unknown record.");
        }
    }

    Ref<Object> ReadArray(int depth)
    {
        ManagedClass* klass = ReadType();
        if (klass->rank != 1)
            FailSerialization("Type '" + klass->fullName + "' is not an array.");
        ManagedClass* element = klass->elementClass;
        const int32_t count = ReadCount(1);
        Ref<ArrayBase> array = NewManagedArray(element, static_cast<uint32_t>(count));
        const int32_t size = ManagedClassElementSize(element);
        for (int32_t index = 0; index < count; ++index)
        {
            Ref<Object> value = ReadValue(depth + 1);
            StoreValue(ManagedArrayElementAddress(array.Get(), index, size), element, value, klass->fullName);
        }
        return array;
    }

    Ref<Object> ReadObject(int depth)
    {
        ManagedClass* klass = ReadType();
        if (klass->rank != 0 || IsFormatterPrimitive(klass) || ManagedClassIsAbstract(klass) || ManagedClassIsValueType(klass))
            FailSerialization("Type '" + klass->fullName + "' cannot be read as an object.");
        const int32_t count = ReadCount(5);
        Ref<SerializationInfo> info = New<SerializationInfo>();
        for (int32_t index = 0; index < count; ++index)
        {
            Ref<String> name = String::New(ReadText().c_str());
            info->AddValue(name, ReadValue(depth + 1));
        }
        Ref<Object> result = NewManagedObject(klass);
        Ref<ISerializationSurrogate> surrogate;
        Ref<ISurrogateSelector> chosen;
        if (m_Selector)
            surrogate = m_Selector->GetSurrogate(static_cast<Type*>(ManagedClassTypeObject(klass)), StreamingContext{}, chosen);
        if (surrogate)
        {
            Ref<Object> made = surrogate->SetObjectData(result, info, StreamingContext{}, chosen);
            return made ? made : result;
        }
        for (int32_t index = 0; index < count; ++index)
        {
            ManagedField* field = FindSerializedField(klass, info->m_Names->get_Item(index)->ToUtf8());
            StoreValue(reinterpret_cast<uint8_t*>(result.Get()) + field->offset, ManagedClassFromType(&field->type), info->m_Values->get_Item(index),
                       klass->fullName + "." + field->name);
        }
        if (IsCollectionDefinition(klass, "List`1"))
            CheckReadList(result.Get());
        if (IsCollectionDefinition(klass, "Dictionary`2"))
            return RebuildReadDictionary(result.Get(), klass);
        return result;
    }

    // A stored list's count must lie within its storage, which its accessors index unchecked.
    static void CheckReadList(Object* list)
    {
        const int32_t size = FormatterFieldOf<int32_t>(list, "_size");
        if (size < 0 || size > FormatterArrayLength(FormatterFieldOf<ArrayBase*>(list, "_items")))
            FailSerialization("The serialized list's count lies outside its items.");
    }

    // The stored chains and buckets are never trusted: the live pairs are added to a new
    // dictionary instead.
    static Ref<Object> RebuildReadDictionary(Object* stored, ManagedClass* klass)
    {
        const int32_t count = FormatterFieldOf<int32_t>(stored, "_count");
        Ref<ArrayBase> hashCodes = FormatterFieldOf<ArrayBase*>(stored, "_hashCodes");
        Ref<ArrayBase> keys = FormatterFieldOf<ArrayBase*>(stored, "_keys");
        Ref<ArrayBase> values = FormatterFieldOf<ArrayBase*>(stored, "_values");
        if (count < 0 || count > FormatterArrayLength(hashCodes.Get()) || count > FormatterArrayLength(keys.Get()) || count > FormatterArrayLength(values.Get()))
            FailSerialization("The serialized dictionary's count lies outside its entries.");
        ManagedClass* keyClass = klass->genericArguments[0];
        ManagedClass* valueClass = klass->genericArguments[1];
        const int32_t keySize = ManagedClassElementSize(keyClass);
        const int32_t valueSize = ManagedClassElementSize(valueClass);
        Ref<ArrayBase> liveKeys = NewManagedArray(keyClass, static_cast<uint32_t>(count));
        Ref<ArrayBase> liveValues = NewManagedArray(valueClass, static_cast<uint32_t>(count));
        int32_t live = 0;
        for (int32_t index = 0; index < count; ++index)
        {
            if (static_cast<const int32_t*>(ManagedArrayElementAddress(hashCodes.Get(), index, 4))[0] < 0)
                continue;
            std::memcpy(ManagedArrayElementAddress(liveKeys.Get(), live, keySize), ManagedArrayElementAddress(keys.Get(), index, keySize), static_cast<size_t>(keySize));
            std::memcpy(ManagedArrayElementAddress(liveValues.Get(), live, valueSize), ManagedArrayElementAddress(values.Get(), index, valueSize),
                        static_cast<size_t>(valueSize));
            ++live;
        }
        return NewDictionaryFromPairs(klass, liveKeys.Get(), liveValues.Get(), live);
    }

    static ManagedField* FindSerializedField(ManagedClass* klass, const std::string& name)
    {
        for (ManagedClass* level = klass; level != nullptr; level = level->parent)
            for (ManagedField* field : level->fields)
                if (field->name == name && (field->attributes & (kFieldStatic | kFieldNotSerialized)) == 0)
                    return field;
        FailSerialization("Type '" + klass->fullName + "' has no serialized field '" + name + "'.");
    }

    // Stores a read value in a slot of the given class, checking that it fits.
    static void StoreValue(void* address, ManagedClass* slotClass, const Ref<Object>& value, const std::string& where)
    {
        if (slotClass != nullptr && ManagedClassIsValueType(slotClass))
        {
            if (!value || ManagedObjectClass(value.Get()) != slotClass)
                FailSerialization("A value of the wrong kind was stored for " + where + ".");
            std::memcpy(address, UnboxManagedValue(value.Get()), static_cast<size_t>(ManagedClassElementSize(slotClass)));
            return;
        }
        if (value && slotClass != nullptr && !ManagedObjectIsInstanceOf(value.Get(), slotClass))
            FailSerialization("A value of the wrong kind was stored for " + where + ".");
        *static_cast<Object**>(address) = value.Get();
    }

    const std::vector<uint8_t>& m_Bytes;
    size_t m_Position = 0;
    Ref<ISurrogateSelector> m_Selector;
};
} // namespace

void SerializationException::ctor()
{
    _message = String::New("Serialization error.");
}

void SerializationInfo::ctor()
{
    m_Names = New<Collections::Generic::List<String>>();
    m_Values = New<Collections::Generic::List<Object>>();
}

void SerializationInfo::AddValue(Ref<String> name, Ref<Object> value)
{
    m_Names->Add(name);
    m_Values->Add(value);
}

void SerializationInfo::AddValue(Ref<String> name, int32_t value)
{
    AddValue(name, Box(value));
}

Ref<Object> SerializationInfo::GetValue(Ref<String> name)
{
    for (int32_t index = 0; index < m_Names->get_Count(); ++index)
        if (String::Equals(m_Names->get_Item(index), name))
            return m_Values->get_Item(index);
    ThrowNew<SerializationException>(String::New(("Member '" + name->ToUtf8() + "' was not found.").c_str()));
}

int32_t SerializationInfo::GetInt32(Ref<String> name)
{
    return Unbox<int32_t>(GetValue(name));
}

bool SerializationBinder::Allow(ManagedClass* klass)
{
    if (klass == nullptr)
        return false;
    FormatterAllowList& list = GetFormatterAllowList();
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        if (list.byName.count(klass->fullName) != 0)
            return true;
    }
    bool allowed = IsFormatterPrimitive(klass) || (klass->flags & kTypeAttributeSerializable) != 0;
    if (klass->rank == 1)
        allowed = Allow(klass->elementClass);
    else if (IsCollectionDefinition(klass, "List`1") || IsCollectionDefinition(klass, "Dictionary`2"))
    {
        allowed = true;
        for (ManagedClass* argument : klass->genericArguments)
            allowed = allowed && Allow(argument);
    }
    if (allowed)
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        list.byName.emplace(klass->fullName, klass);
    }
    return allowed;
}

ManagedClass* SerializationBinder::Resolve(const char* fullName)
{
    FormatterAllowList& list = GetFormatterAllowList();
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        auto found = list.byName.find(fullName);
        if (found != list.byName.end())
            return found->second;
    }
    // Arrays of allowed classes are allowed; no class has a name this long.
    const size_t length = std::strlen(fullName);
    if (length > 1024)
        return nullptr;
    if (length > 2 && std::strcmp(fullName + length - 2, "[]") == 0)
    {
        ManagedClass* element = Resolve(std::string(fullName, length - 2).c_str());
        ManagedClass* arrayClass = element != nullptr ? ManagedArrayClass(element, 1) : nullptr;
        return arrayClass != nullptr && Allow(arrayClass) ? arrayClass : nullptr;
    }
    // The primitives are always allowed.
    for (ManagedClass* klass : {ManagedClassOf<bool>(), ManagedClassOf<uint8_t>(), ManagedClassOf<int32_t>(), ManagedClassOf<int64_t>(),
                                ManagedClassOf<float>(), ManagedClassOf<double>(), String::ClassOf()})
        if (klass->fullName == fullName)
            return Allow(klass) ? klass : nullptr;
    return nullptr;
}

void CollectDictionaryPairs(Object* dictionary, Ref<ArrayBase>& keys, Ref<ArrayBase>& values)
{
    ManagedClass* klass = ManagedObjectClass(dictionary);
    if (!IsCollectionDefinition(klass, "Dictionary`2"))
        ThrowNew<InvalidCastException>(String::New(("Type '" + klass->fullName + "' is not a dictionary.").c_str()));
    ManagedClass* keyClass = klass->genericArguments[0];
    ManagedClass* valueClass = klass->genericArguments[1];
    const int32_t keySize = ManagedClassElementSize(keyClass);
    const int32_t valueSize = ManagedClassElementSize(valueClass);
    const int32_t count = FormatterFieldOf<int32_t>(dictionary, "_count");
    const int32_t live = count - FormatterFieldOf<int32_t>(dictionary, "_freeCount");
    keys = NewManagedArray(keyClass, static_cast<uint32_t>(live));
    values = NewManagedArray(valueClass, static_cast<uint32_t>(live));
    ArrayBase* hashCodes = FormatterFieldOf<ArrayBase*>(dictionary, "_hashCodes");
    int32_t next = 0;
    for (int32_t index = 0; index < count; ++index)
    {
        if (static_cast<const int32_t*>(ManagedArrayElementAddress(hashCodes, index, 4))[0] < 0)
            continue;
        std::memcpy(ManagedArrayElementAddress(keys.Get(), next, keySize),
                    ManagedArrayElementAddress(FormatterFieldOf<ArrayBase*>(dictionary, "_keys"), index, keySize), static_cast<size_t>(keySize));
        std::memcpy(ManagedArrayElementAddress(values.Get(), next, valueSize),
                    ManagedArrayElementAddress(FormatterFieldOf<ArrayBase*>(dictionary, "_values"), index, valueSize), static_cast<size_t>(valueSize));
        ++next;
    }
}

Ref<Object> NewDictionaryFromPairs(ManagedClass* dictionaryClass, ArrayBase* keys, ArrayBase* values, int32_t count)
{
    if (count < 0 || count > FormatterArrayLength(keys) || count > FormatterArrayLength(values))
        FailSerialization("The serialized dictionary has fewer keys or values than its count.");
    ManagedMethod* add = FindDictionaryAdd(dictionaryClass);
    Object* exception = nullptr;
    Ref<Object> dictionary = NewManagedObjectConstructed(dictionaryClass, &exception);
    if (add == nullptr || exception != nullptr)
        FailSerialization("Type '" + dictionaryClass->fullName + "' cannot be made as a dictionary.");
    ManagedClass* keyClass = dictionaryClass->genericArguments[0];
    ManagedClass* valueClass = dictionaryClass->genericArguments[1];
    for (int32_t index = 0; index < count; ++index)
    {
        void* arguments[2] = {FormatterArgumentAt(keys, keyClass, index), FormatterArgumentAt(values, valueClass, index)};
        InvokeManagedMethod(add, dictionary.Get(), arguments, 2, &exception, false);
        if (exception != nullptr)
            FailSerialization("The serialized dictionary holds a null or repeated key.");
    }
    return dictionary;
}

void SerializationBinder::ResetAllowed()
{
    FormatterAllowList& list = GetFormatterAllowList();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.byName.clear();
}

REDER_CLASS_BEGIN(SerializationException, "System.Runtime.Serialization", "SerializationException")
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<String>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(SerializationInfo, "System.Runtime.Serialization", "SerializationInfo")
    REDER_FIELD_ACCESS(m_Names, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Values, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD_SIGNATURE(AddValue, void(Ref<String>, Ref<Object>));
    REDER_METHOD_SIGNATURE(AddValue, void(Ref<String>, int32_t));
    REDER_METHOD(GetValue);
    REDER_METHOD(GetInt32);
    REDER_METHOD(get_MemberCount);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ISerializationSurrogate, "System.Runtime.Serialization", "ISerializationSurrogate")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ISurrogateSelector, "System.Runtime.Serialization", "ISurrogateSelector")
REDER_CLASS_END()
} // namespace System::Runtime::Serialization

namespace System::Runtime::Serialization::Formatters::Binary
{
void BinaryFormatter::Serialize(Ref<IO::Stream> stream, Ref<Object> graph)
{
    if (!stream)
        ThrowNew<ArgumentNullException>(String::New("serializationStream"));
    FormatterWriter writer(m_SurrogateSelector);
    writer.WriteValue(graph.Get(), 0);
    const std::vector<uint8_t>& bytes = writer.Bytes();
    Ref<Array<uint8_t>> buffer = Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::memcpy(buffer->begin(), bytes.data(), bytes.size());
    stream->Write(buffer, 0, buffer->get_Length());
}

Ref<Object> BinaryFormatter::Deserialize(Ref<IO::Stream> stream)
{
    if (!stream)
        ThrowNew<ArgumentNullException>(String::New("serializationStream"));
    std::vector<uint8_t> bytes;
    Ref<Array<uint8_t>> chunk = Array<uint8_t>::New(4096);
    for (int32_t read; (read = stream->Read(chunk, 0, chunk->get_Length())) > 0;)
        bytes.insert(bytes.end(), chunk->begin(), chunk->begin() + read);
    try
    {
        return FormatterReader(bytes, m_SurrogateSelector).ReadGraph();
    }
    catch (const ThrownException& thrown)
    {
        if (Ref<SerializationException> failed = thrown.As<SerializationException>())
            ErrorString(("Could not read a serialized object: " + failed->get_Message()->ToUtf8()).c_str());
        throw;
    }
}

REDER_CLASS_BEGIN(BinaryFormatter, "System.Runtime.Serialization.Formatters.Binary", "BinaryFormatter")
    REDER_FIELD_ACCESS(m_SurrogateSelector, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Serialize);
    REDER_METHOD(Deserialize);
    REDER_METHOD(get_SurrogateSelector);
    REDER_METHOD(set_SurrogateSelector);
REDER_CLASS_END()
} // namespace System::Runtime::Serialization::Formatters::Binary

REDER_VALUE_TYPE_BEGIN(System::Runtime::Serialization::StreamingContext, "System.Runtime.Serialization", "StreamingContext")
    d.PointerFree();
    REDER_FIELD_ACCESS(m_state, kFieldPrivate);
REDER_VALUE_TYPE_END()
