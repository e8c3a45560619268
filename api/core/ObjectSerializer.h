// ObjectSerializer: an object as bytes, for keeping it in a text preference. An object that can
// give its own bytes (Converter, an interface with ToBytes) does; any other goes through the
// binary object formatter.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedBinaryFormatter.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngineInternal
{
template<class Converter>
struct ObjectSerializer
{
    // Null for null; the formatter's exceptions for a class it cannot write.
    static Ref<System::Array<uint8_t>> ToBytes(Ref<System::Object> value)
    {
        if (value.Get() == nullptr)
            return nullptr;
        if (Converter* converter = dynamic_cast<Converter*>(value.Get()))
            return converter->ToBytes();
        Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
        New<System::Runtime::Serialization::Formatters::Binary::BinaryFormatter>()->Serialize(stream, value);
        return stream->ToArray();
    }
};
} // namespace RederEngineInternal
