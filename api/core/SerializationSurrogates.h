// RederEngine.Serialization.ListSerializationSurrogate and GenericCollectionSurrogateSelector:
// how the game's generic lists go through the binary object formatter (objects kept as text
// preferences). A list is written as its count and an array of its items.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedBinaryFormatter.h"

namespace RederEngine::Serialization
{
class ListSerializationSurrogate final : public System::Object, public System::Runtime::Serialization::ISerializationSurrogate
{
    REDER_CLASS(ListSerializationSurrogate, System::Object);

    struct Statics
    {
        Ref<ListSerializationSurrogate> Default;
        static void cctor(Statics& statics);
    };

    // InvalidCastException for anything but a generic list.
    void GetObjectData(Ref<System::Object> obj, Ref<System::Runtime::Serialization::SerializationInfo> info,
                       System::Runtime::Serialization::StreamingContext context) override;
    // A new list of the object's class; InvalidOperationException when the items run out early.
    Ref<System::Object> SetObjectData(Ref<System::Object> obj, Ref<System::Runtime::Serialization::SerializationInfo> info,
                                      System::Runtime::Serialization::StreamingContext context,
                                      Ref<System::Runtime::Serialization::ISurrogateSelector> selector) override;
    // An array of the list's element class holding its items.
    static Ref<System::ArrayBase> ArrayFromGenericList(Ref<System::Object> list);
};

// Writes a dictionary as its count and two arrays, its keys and its values in slot order; reading
// adds the pairs to a new dictionary of the object's class.
class DictionarySerializationSurrogate final : public System::Object, public System::Runtime::Serialization::ISerializationSurrogate
{
    REDER_CLASS(DictionarySerializationSurrogate, System::Object);

    // InvalidCastException for anything but a generic dictionary.
    void GetObjectData(Ref<System::Object> obj, Ref<System::Runtime::Serialization::SerializationInfo> info,
                       System::Runtime::Serialization::StreamingContext context) override;
    // InvalidCastException for arrays of other classes; SerializationException for too few pairs
    // or a null or repeated key.
    Ref<System::Object> SetObjectData(Ref<System::Object> obj, Ref<System::Runtime::Serialization::SerializationInfo> info,
                                      System::Runtime::Serialization::StreamingContext context,
                                      Ref<System::Runtime::Serialization::ISurrogateSelector> selector) override;
};

class GenericCollectionSurrogateSelector final : public System::Object, public System::Runtime::Serialization::ISurrogateSelector
{
    REDER_CLASS(GenericCollectionSurrogateSelector, System::Object);
    // The shared list surrogate for a List`1, a new dictionary surrogate for a Dictionary`2; null
    // (with a null selector) for anything else.
    Ref<System::Runtime::Serialization::ISerializationSurrogate> GetSurrogate(Ref<System::Type> type, System::Runtime::Serialization::StreamingContext context,
                                                                             Ref<System::Runtime::Serialization::ISurrogateSelector>& selector) override;
};
} // namespace RederEngine::Serialization
