// System.Runtime.Serialization: the binary object formatter, the serialization-surrogate contract
// and the information bag that surrogates fill. The format is our own ("RBF1", tagged values);
// the reader resolves every type name through an allow-list binder, so stored data never chooses
// a class the program did not allow.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace System::Runtime::Serialization
{
REDER_EXCEPTION_CLASS(SerializationException, SystemException);

struct StreamingContext
{
    int32_t m_state;
};

// Named values a surrogate writes and reads back.
class SerializationInfo final : public Object
{
    REDER_CLASS(SerializationInfo, Object);
    void ctor();
    void AddValue(Ref<String> name, Ref<Object> value);
    void AddValue(Ref<String> name, int32_t value);
    // SerializationException when the name is missing.
    Ref<Object> GetValue(Ref<String> name);
    // The value as a 32-bit integer; InvalidCastException for another kind.
    int32_t GetInt32(Ref<String> name);
    int32_t get_MemberCount() { return m_Names->get_Count(); }

    Ref<Collections::Generic::List<String>> m_Names;
    Ref<Collections::Generic::List<Object>> m_Values;
};

class ISurrogateSelector;

class ISerializationSurrogate
{
    REDER_INTERFACE(ISerializationSurrogate);
    virtual void GetObjectData(Ref<Object> obj, Ref<SerializationInfo> info, StreamingContext context) = 0;
    virtual Ref<Object> SetObjectData(Ref<Object> obj, Ref<SerializationInfo> info, StreamingContext context, Ref<ISurrogateSelector> selector) = 0;
};

class ISurrogateSelector
{
    REDER_INTERFACE(ISurrogateSelector);
    virtual Ref<ISerializationSurrogate> GetSurrogate(Ref<Type> type, StreamingContext context, Ref<ISurrogateSelector>& selector) = 0;
};

// The classes a read may make: primitives and strings always; others once allowed. A class is
// allowed when it is marked serialisable, or is a one-dimensional array, List`1 or Dictionary`2
// of allowed classes.
class SerializationBinder final
{
public:
    static bool Allow(ManagedClass* klass);
    static ManagedClass* Resolve(const char* fullName);
    // Tests start from the built-in list.
    static void ResetAllowed();
};

// A Dictionary`2's live keys and values, in slot order, as arrays of its key and value classes.
void CollectDictionaryPairs(Object* dictionary, Ref<ArrayBase>& keys, Ref<ArrayBase>& values);
// A new dictionary of the class holding the first count pairs, added in order, so its chains are
// its own and never the stored ones. SerializationException for a null or repeated key or arrays
// shorter than count.
Ref<Object> NewDictionaryFromPairs(ManagedClass* dictionaryClass, ArrayBase* keys, ArrayBase* values, int32_t count);
} // namespace System::Runtime::Serialization

namespace System::Runtime::Serialization::Formatters::Binary
{
class BinaryFormatter final : public Object
{
    REDER_CLASS(BinaryFormatter, Object);
    void ctor() {}
    void Serialize(Ref<IO::Stream> stream, Ref<Object> graph);
    // SerializationException (logged) for a type the binder does not allow or data that is not
    // a well-formed graph.
    Ref<Object> Deserialize(Ref<IO::Stream> stream);
    Ref<ISurrogateSelector> get_SurrogateSelector() { return m_SurrogateSelector; }
    void set_SurrogateSelector(Ref<ISurrogateSelector> value) { m_SurrogateSelector = value; }

    Ref<ISurrogateSelector> m_SurrogateSelector;
};
} // namespace System::Runtime::Serialization::Formatters::Binary

REDER_VALUE_TYPE(System::Runtime::Serialization::StreamingContext);
