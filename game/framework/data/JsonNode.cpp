#include "game/framework/data/JsonNode.h"
#include "game/framework/data/JsonLazyCreator.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedGuid.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedConvert.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "game/framework/data/ReadFailureLog.h"

using namespace System::IO;

using System::String;
using NodeList = System::Collections::Generic::List<JsonNode>;

namespace
{
[[noreturn]] void ThrowJsonCompressionUnavailable()
{
    ThrowNew<System::Exception>(Str("JSON: compressed node streams are not available."));
}
} // namespace

namespace
{
// The fixed texts of the three forms.
constexpr std::u16string_view kJsonTrueWord = u"true";
constexpr std::u16string_view kJsonFalseWord = u"false";
constexpr std::u16string_view kJsonDroppedWord = u"null";

void AppendJsonEscaped(std::u16string& out, std::u16string_view text)
{
    for (char16_t c : text)
    {
        switch (c)
        {
            case u'\b': out += u"\\b"; break;
            case u'\t': out += u"\\t"; break;
            case u'\n': out += u"\\n"; break;
            case u'\f': out += u"\\f"; break;
            case u'\r': out += u"\\r"; break;
            case u'"': out += u"\\\""; break;
            case u'\\': out += u"\\\\"; break;
            default: out += c; break;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// JsonNode

bool JsonNode::TryParseBool(const Ref<String>& text, bool& value)
{
    if (text.Get() == nullptr)
        return false;
    std::u16string_view view = TextOf(text);
    while (!view.empty() && (view.front() == u' ' || (view.front() >= u'\t' && view.front() <= u'\r')))
        view.remove_prefix(1);
    while (!view.empty() && (view.back() == u' ' || (view.back() >= u'\t' && view.back() <= u'\r')))
        view.remove_suffix(1);
    auto equalsIgnoringCase = [view](std::u16string_view word) {
        if (view.size() != word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i)
            if ((view[i] | 0x20) != word[i])
                return false;
        return true;
    };
    if (equalsIgnoringCase(kJsonTrueWord))
        value = true;
    else if (equalsIgnoringCase(kJsonFalseWord))
        value = false;
    else
        return false;
    return true;
}

Ref<NodeList> JsonNode::get_Children()
{
    return New<NodeList>();
}

int32_t JsonNode::get_AsInt()
{
    int32_t value = 0;
    return System::Int32::TryParse(get_Value(), value) ? value : 0;
}

void JsonNode::set_AsInt(int32_t value)
{
    set_Value(System::Int32{value}.ToString());
    tag = JsonTag::IntValue;
}

float JsonNode::get_AsFloat()
{
    float value = 0;
    return System::Single::TryParse(get_Value(), value) ? value : 0.0f;
}

void JsonNode::set_AsFloat(float value)
{
    set_Value(System::Single{value}.ToString());
    tag = JsonTag::FloatValue;
}

double JsonNode::get_AsDouble()
{
    double value = 0;
    return System::Double::TryParse(get_Value(), value) ? value : 0.0;
}

void JsonNode::set_AsDouble(double value)
{
    set_Value(System::Double{value}.ToString());
    tag = JsonTag::DoubleValue;
}

bool JsonNode::get_AsBool()
{
    const Ref<String> text = get_Value();
    bool value = false;
    if (TryParseBool(text, value))
        return value;
    return !String::IsNullOrEmpty(text);
}

void JsonNode::set_AsBool(bool value)
{
    set_Value(NewString(value ? kJsonTrueWord : kJsonFalseWord));
    tag = JsonTag::BoolValue;
}

Ref<JsonArray> JsonNode::get_AsArray()
{
    return As<JsonArray>(Ref<JsonNode>(this));
}

Ref<JsonObject> JsonNode::get_AsObject()
{
    return As<JsonObject>(Ref<JsonNode>(this));
}

void JsonNode::WriteToStringBuilder(const Ref<System::Text::StringBuilder>& builder)
{
    std::u16string text;
    WriteCompact(text, 0);
    builder->Append(NewString(text));
}

Ref<String> JsonNode::ToJson(int32_t level)
{
    std::u16string text;
    WriteIndented(text, level, 0);
    return NewString(text);
}

Ref<String> JsonNode::ToString()
{
    std::u16string text;
    WriteDisplay(text, nullptr, 0);
    return NewString(text);
}

Ref<String> JsonNode::ToString(const Ref<String>& prefix)
{
    std::u16string text;
    const std::u16string start(TextOf(prefix));
    WriteDisplay(text, &start, 0);
    return NewString(text);
}

Ref<String> JsonNode::Escape(const Ref<String>& text)
{
    std::u16string out;
    AppendJsonEscaped(out, TextOf(text));
    return NewString(out);
}

void JsonNode::WriteCompact(std::u16string&, int32_t)
{
}

void JsonNode::WriteIndented(std::u16string&, int32_t, int32_t)
{
}

void JsonNode::WriteDisplay(std::u16string& out, const std::u16string*, int32_t)
{
    out += u"JsonNode";
}

// ---------------------------------------------------------------------------------------------
// JsonArray

// ---------------------------------------------------------------------------------------------
// JsonObject

// ---------------------------------------------------------------------------------------------
// JsonData

// ---------------------------------------------------------------------------------------------
// JsonLazyCreator

REDER_VALUE_TYPE_BEGIN(JsonTag, "", "JsonTag")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(Array);
    REDER_ENUM_VALUE(Object);
    REDER_ENUM_VALUE(Value);
    REDER_ENUM_VALUE(IntValue);
    REDER_ENUM_VALUE(DoubleValue);
    REDER_ENUM_VALUE(BoolValue);
    REDER_ENUM_VALUE(FloatValue);
REDER_VALUE_TYPE_END()

bool JsonNode::SameAs(const Ref<JsonNode>& node, const Ref<System::Object>& other)
{
    JsonNode* self = node.Get();
    System::Object* that = other.Get();
    if (that != nullptr || self == nullptr)
        return static_cast<System::Object*>(self) == that;
    return self->IsPlaceholder();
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

REDER_CLASS_BEGIN(JsonNode, "", "JsonNode")
    REDER_FIELD_ACCESS(tag, kFieldPrivate);
    REDER_METHOD_SIGNATURE(Add, void(const Ref<String>&, const Ref<JsonNode>&));
    REDER_METHOD_SIGNATURE(Add, void(const Ref<JsonNode>&));
    REDER_METHOD_SIGNATURE(get_Item, Ref<JsonNode>(int32_t));
    REDER_METHOD_SIGNATURE(set_Item, void(int32_t, const Ref<JsonNode>&));
    REDER_METHOD_SIGNATURE(get_Item, Ref<JsonNode>(const Ref<String>&));
    REDER_METHOD_SIGNATURE(set_Item, void(const Ref<String>&, const Ref<JsonNode>&));
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
    REDER_METHOD(get_Count);
    REDER_METHOD_SIGNATURE(Remove, Ref<JsonNode>(const Ref<String>&));
    REDER_METHOD_SIGNATURE(Remove, Ref<JsonNode>(int32_t));
    REDER_METHOD_SIGNATURE(Remove, Ref<JsonNode>(const Ref<JsonNode>&));
    REDER_METHOD(get_Children);
    REDER_METHOD(get_Tag);
    REDER_METHOD(set_Tag);
    REDER_METHOD(get_AsInt);
    REDER_METHOD(set_AsInt);
    REDER_METHOD(get_AsFloat);
    REDER_METHOD(set_AsFloat);
    REDER_METHOD(get_AsDouble);
    REDER_METHOD(set_AsDouble);
    REDER_METHOD(get_AsBool);
    REDER_METHOD(set_AsBool);
    REDER_METHOD(get_AsArray);
    REDER_METHOD(get_AsObject);
    REDER_METHOD(WriteToStringBuilder);
    REDER_METHOD(ToJson);
    REDER_METHOD_SIGNATURE(ToString, Ref<String>());
    REDER_METHOD_SIGNATURE(ToString, Ref<String>(const Ref<String>&));
    REDER_METHOD(Escape);
    REDER_METHOD(Parse);
    REDER_METHOD(SameAs);
    REDER_METHOD(Serialize);
    REDER_METHOD(Deserialize);
    REDER_METHOD(SaveToStream);
    REDER_METHOD(SaveToFile);
    REDER_METHOD(SaveToBase64);
    REDER_METHOD(LoadFromStream);
    REDER_METHOD(LoadFromFile);
    REDER_METHOD(LoadFromBase64);
    REDER_METHOD(SaveToCompressedStream);
    REDER_METHOD(SaveToCompressedFile);
    REDER_METHOD(SaveToCompressedBase64);
    REDER_METHOD(LoadFromCompressedStream);
    REDER_METHOD(LoadFromCompressedFile);
    REDER_METHOD(LoadFromCompressedBase64);
REDER_CLASS_END()
