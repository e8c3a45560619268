// The binary node stream of JsonNode and its stream, file and base64 wrappers. A leaf's kind is
// inferred from its text: the first of int, float, double and bool whose round trip gives the same
// text back.
#include "game/framework/data/JsonNode.h"
#include "game/framework/data/JsonLazyCreator.h"

#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedConvert.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/data/ReadFailureLog.h"

using System::String;
using namespace System::IO;

namespace
{
[[noreturn]] void ThrowJsonCompressionUnavailable()
{
    ThrowNew<System::Exception>(Str("JSON: compressed node streams are not available."));
}
} // namespace

void JsonArray::Serialize(const Ref<BinaryWriter>& writer)
{
    writer->Write(static_cast<uint8_t>(JsonTag::Array));
    writer->Write(list->get_Count());
    for (const Ref<JsonNode>& child : *list)
        child->Serialize(writer);
}

void JsonObject::Serialize(const Ref<BinaryWriter>& writer)
{
    writer->Write(static_cast<uint8_t>(JsonTag::Object));
    writer->Write(dict->get_Count());
    for (const auto& entry : *dict)
    {
        writer->Write(entry.key);
        entry.value->Serialize(writer);
    }
}

void JsonData::Serialize(const Ref<BinaryWriter>& writer)
{
    Ref<JsonData> scratch = New<JsonData>(String::get_Empty());
    scratch->set_AsInt(get_AsInt());
    if (String::Equals(scratch->data, data))
    {
        writer->Write(static_cast<uint8_t>(JsonTag::IntValue));
        writer->Write(get_AsInt());
        return;
    }
    scratch->set_AsFloat(get_AsFloat());
    if (String::Equals(scratch->data, data))
    {
        writer->Write(static_cast<uint8_t>(JsonTag::FloatValue));
        writer->Write(get_AsFloat());
        return;
    }
    scratch->set_AsDouble(get_AsDouble());
    if (String::Equals(scratch->data, data))
    {
        writer->Write(static_cast<uint8_t>(JsonTag::DoubleValue));
        writer->Write(get_AsDouble());
        return;
    }
    scratch->set_AsBool(get_AsBool());
    if (String::Equals(scratch->data, data))
    {
        writer->Write(static_cast<uint8_t>(JsonTag::BoolValue));
        writer->Write(get_AsBool());
        return;
    }
    writer->Write(static_cast<uint8_t>(JsonTag::Value));
    writer->Write(data);
}

Ref<JsonNode> JsonNode::Deserialize(const Ref<BinaryReader>& reader)
{
    return DeserializeAt(reader, 0);
}

// Counts are not trusted: every child costs at least its tag byte, so a count beyond the stream
// ends with EndOfStreamException and nothing is reserved for it.
Ref<JsonNode> JsonNode::DeserializeAt(const Ref<BinaryReader>& reader, int32_t depth)
{
    const uint8_t tagByte = reader->ReadByte();
    switch (static_cast<JsonTag>(tagByte))
    {
        case JsonTag::Array:
        {
            if (depth >= kMaxJsonDepth)
                ThrowNew<System::Exception>(Str("JSON: nesting deeper than 512 levels"));
            const int32_t count = reader->ReadInt32();
            Ref<JsonArray> array = New<JsonArray>();
            for (int32_t i = 0; i < count; ++i)
                array->Add(DeserializeAt(reader, depth + 1));
            return array;
        }
        case JsonTag::Object:
        {
            if (depth >= kMaxJsonDepth)
                ThrowNew<System::Exception>(Str("JSON: nesting deeper than 512 levels"));
            const int32_t count = reader->ReadInt32();
            Ref<JsonObject> object = New<JsonObject>();
            for (int32_t i = 0; i < count; ++i)
            {
                const Ref<String> key = reader->ReadString();
                object->Add(key, DeserializeAt(reader, depth + 1));
            }
            return object;
        }
        case JsonTag::Value: return New<JsonData>(reader->ReadString());
        case JsonTag::IntValue: return New<JsonData>(reader->ReadInt32());
        case JsonTag::DoubleValue: return New<JsonData>(reader->ReadDouble());
        case JsonTag::BoolValue: return New<JsonData>(reader->ReadBoolean());
        case JsonTag::FloatValue: return New<JsonData>(reader->ReadSingle());
        default: ThrowNew<System::Exception>(Str(("Error deserializing JSON. Unknown tag: " + std::to_string(tagByte)).c_str()));
    }
}

void JsonNode::SaveToStream(const Ref<Stream>& stream)
{
    Serialize(New<BinaryWriter>(stream));
}

// Not truncated: a load reads one node and ignores whatever follows it.
void JsonNode::SaveToFile(const Ref<String>& path)
{
    const Ref<String> folder = Path::GetDirectoryName(path);
    if (!String::IsNullOrEmpty(folder) && !Directory::Exists(folder))
        Directory::CreateDirectory(folder);
    Ref<FileStream> file = New<FileStream>(path, FileMode::OpenOrCreate, FileAccess::Write);
    try
    {
        SaveToStream(file);
    }
    catch (...)
    {
        file->Close();
        throw;
    }
    file->Close();
}

Ref<String> JsonNode::SaveToBase64()
{
    Ref<MemoryStream> memory = New<MemoryStream>();
    SaveToStream(memory);
    return System::Convert::ToBase64String(memory->ToArray());
}

Ref<JsonNode> JsonNode::LoadFromStream(const Ref<Stream>& stream)
{
    try
    {
        return Deserialize(New<BinaryReader>(stream));
    }
    catch (const ThrownException& thrown)
    {
        LogReadFailure(Str("The JSON node stream cannot be read"), thrown);
    }
}

Ref<JsonNode> JsonNode::LoadFromFile(const Ref<String>& path)
{
    Ref<FileStream> file = File::OpenRead(path);
    try
    {
        Ref<JsonNode> node = LoadFromStream(file);
        file->Close();
        return node;
    }
    catch (...)
    {
        file->Close();
        throw;
    }
}

Ref<JsonNode> JsonNode::LoadFromBase64(const Ref<String>& text)
{
    Ref<MemoryStream> memory = New<MemoryStream>(System::Convert::FromBase64String(text));
    return LoadFromStream(memory);
}

void JsonNode::SaveToCompressedStream(const Ref<Stream>&)
{
    ThrowJsonCompressionUnavailable();
}

void JsonNode::SaveToCompressedFile(const Ref<String>&)
{
    ThrowJsonCompressionUnavailable();
}

Ref<String> JsonNode::SaveToCompressedBase64()
{
    ThrowJsonCompressionUnavailable();
}

Ref<JsonNode> JsonNode::LoadFromCompressedStream(const Ref<Stream>&)
{
    ThrowJsonCompressionUnavailable();
}

Ref<JsonNode> JsonNode::LoadFromCompressedFile(const Ref<String>&)
{
    ThrowJsonCompressionUnavailable();
}

Ref<JsonNode> JsonNode::LoadFromCompressedBase64(const Ref<String>&)
{
    ThrowJsonCompressionUnavailable();
}
