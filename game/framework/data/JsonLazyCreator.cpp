#include "game/framework/data/JsonLazyCreator.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedGuid.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/data/JsonNode.h"
#include "engine/scripting/runtime/ManagedConvert.h"
#include "engine/scripting/runtime/ManagedFiles.h"

using System::IO::BinaryWriter;

using System::String;
using NodeList = System::Collections::Generic::List<JsonNode>;

namespace
{
constexpr std::u16string_view kDisplayIndentUnit = u"   ";

[[noreturn]] void ThrowJsonTooDeep()
{
    ThrowNew<System::Exception>(Str("JSON: nesting deeper than 512 levels"));
}

void CheckJsonDepth(int32_t depth)
{
    if (depth > kMaxJsonDepth)
        ThrowJsonTooDeep();
}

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

[[noreturn]] void ThrowJsonUnwritableTag(JsonTag tag)
{
    static constexpr const char* kTagNames[] = {"None", "Array", "Object", "Value", "IntValue", "DoubleValue", "BoolValue", "FloatValue"};
    const int32_t index = static_cast<int32_t>(tag);
    const std::string name = index >= 0 && index < 8 ? kTagNames[index] : std::to_string(index);
    ThrowNew<System::NotSupportedException>(Str(("JSON: a leaf of this kind cannot be written as JSON text: " + name).c_str()));
}

// The separator goes in once the text is longer than its opening, which puts it between elements.
void AppendElementSeparator(std::u16string& out, size_t start, size_t openingLength, std::u16string_view separator)
{
    if (out.size() - start > openingLength)
        out += separator;
}

Ref<String> NewJsonKey(const Ref<String>& key)
{
    if (!String::IsNullOrEmpty(key))
        return key;
    return System::Guid::NewGuid().ToString();
}
} // namespace
void JsonArray::ctor()
{
    list = New<NodeList>();
}

void JsonArray::Add(const Ref<String>&, const Ref<JsonNode>& item)
{
    list->Add(item);
}

Ref<JsonNode> JsonArray::get_Item(int32_t index)
{
    if (index < 0 || index >= list->get_Count())
        return New<JsonLazyCreator>(Ref<JsonNode>(this));
    return (*list)[index];
}

void JsonArray::set_Item(int32_t index, const Ref<JsonNode>& value)
{
    if (index < 0 || index >= list->get_Count())
        list->Add(value);
    else
        (*list)[index] = value;
}

Ref<JsonNode> JsonArray::get_Item(const Ref<String>&)
{
    return New<JsonLazyCreator>(Ref<JsonNode>(this));
}

void JsonArray::set_Item(const Ref<String>&, const Ref<JsonNode>& value)
{
    list->Add(value);
}

Ref<JsonNode> JsonArray::Remove(int32_t index)
{
    if (index < 0 || index >= list->get_Count())
        return nullptr;
    Ref<JsonNode> removed = (*list)[index];
    list->RemoveAt(index);
    return removed;
}

Ref<JsonNode> JsonArray::Remove(const Ref<JsonNode>& node)
{
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        if ((*list)[i].Get() == node.Get())
        {
            list->RemoveAt(i);
            break;
        }
    }
    return node;
}

Ref<NodeList> JsonArray::get_Children()
{
    Ref<NodeList> children = New<NodeList>();
    for (const Ref<JsonNode>& child : *list)
        children->Add(child);
    return children;
}

void JsonArray::WriteCompact(std::u16string& out, int32_t depth)
{
    CheckJsonDepth(depth + 1);
    out += u'[';
    for (const Ref<JsonNode>& child : *list)
    {
        child->WriteCompact(out, depth + 1);
        out += u',';
    }
    if (list->get_Count() > 0)
        out.pop_back();
    out += u']';
}

void JsonArray::WriteIndented(std::u16string& out, int32_t level, int32_t depth)
{
    CheckJsonDepth(depth + 1);
    const size_t start = out.size();
    const std::u16string indent(2 * (level + 1), u' ');
    out += u'[';
    for (const Ref<JsonNode>& child : *list)
    {
        AppendElementSeparator(out, start, 3, u",");
        out += u'\n';
        out += indent;
        child->WriteIndented(out, level + 1, depth + 1);
    }
    out += u'\n';
    out += indent;
    out += u']';
}

void JsonArray::WriteDisplay(std::u16string& out, const std::u16string* prefix, int32_t depth)
{
    CheckJsonDepth(depth + 1);
    const size_t start = out.size();
    out += u"[ ";
    std::u16string inner;
    if (prefix)
        inner = *prefix + std::u16string(kDisplayIndentUnit);
    for (const Ref<JsonNode>& child : *list)
    {
        AppendElementSeparator(out, start, prefix ? 3 : 2, u", ");
        if (prefix)
        {
            out += u'\n';
            out += inner;
        }
        child->WriteDisplay(out, prefix ? &inner : nullptr, depth + 1);
    }
    if (prefix)
    {
        out += u'\n';
        out += *prefix;
    }
    out += u" ]";
}

void JsonObject::ctor()
{
    dict = New<Map>();
}

void JsonObject::Add(const Ref<String>& key, const Ref<JsonNode>& item)
{
    dict->set_Item(NewJsonKey(key), item);
}

Ref<String> JsonObject::KeyAt(int32_t index)
{
    if (index < 0)
        return nullptr;
    for (const auto& entry : *dict)
        if (index-- == 0)
            return entry.key;
    return nullptr;
}

Ref<JsonNode> JsonObject::get_Item(int32_t index)
{
    const Ref<String> key = KeyAt(index);
    return key.Get() ? dict->get_Item(key) : nullptr;
}

void JsonObject::set_Item(int32_t index, const Ref<JsonNode>& value)
{
    const Ref<String> key = KeyAt(index);
    if (key.Get())
        dict->set_Item(key, value);
}

Ref<JsonNode> JsonObject::get_Item(const Ref<String>& key)
{
    Ref<JsonNode> value;
    if (dict->TryGetValue(key, value))
        return value;
    return New<JsonLazyCreator>(Ref<JsonNode>(this), key);
}

void JsonObject::set_Item(const Ref<String>& key, const Ref<JsonNode>& value)
{
    dict->set_Item(key, value);
}

Ref<JsonNode> JsonObject::Remove(const Ref<String>& key)
{
    Ref<JsonNode> value;
    if (!dict->TryGetValue(key, value))
        return nullptr;
    dict->Remove(key);
    return value;
}

Ref<JsonNode> JsonObject::Remove(int32_t index)
{
    const Ref<String> key = KeyAt(index);
    return key.Get() ? Remove(key) : nullptr;
}

Ref<JsonNode> JsonObject::Remove(const Ref<JsonNode>& node)
{
    Ref<String> found;
    for (const auto& entry : *dict)
    {
        if (entry.value.Get() == node.Get())
        {
            found = entry.key;
            break;
        }
    }
    if (found.Get() == nullptr)
        return nullptr;
    dict->Remove(found);
    return node;
}

Ref<NodeList> JsonObject::get_Children()
{
    Ref<NodeList> children = New<NodeList>();
    for (const auto& entry : *dict)
        children->Add(entry.value);
    return children;
}

void JsonObject::WriteCompact(std::u16string& out, int32_t depth)
{
    CheckJsonDepth(depth + 1);
    out += u'{';
    for (const auto& entry : *dict)
    {
        out += u'"';
        out += TextOf(entry.key);
        out += u"\":";
        entry.value->WriteCompact(out, depth + 1);
        out += u',';
    }
    if (dict->get_Count() > 0)
        out.pop_back();
    out += u'}';
}

void JsonObject::WriteIndented(std::u16string& out, int32_t level, int32_t depth)
{
    CheckJsonDepth(depth + 1);
    const size_t start = out.size();
    const std::u16string indent(2 * (level + 1), u' ');
    out += u'{';
    for (const auto& entry : *dict)
    {
        AppendElementSeparator(out, start, 3, u",");
        out += u'\n';
        out += indent;
        out += u'"';
        out += TextOf(entry.key);
        out += u"\": ";
        entry.value->WriteIndented(out, level + 1, depth + 1);
    }
    out += u'\n';
    out += indent;
    out += u'}';
}

void JsonObject::WriteDisplay(std::u16string& out, const std::u16string* prefix, int32_t depth)
{
    CheckJsonDepth(depth + 1);
    const size_t start = out.size();
    out += u"{ ";
    std::u16string inner;
    if (prefix)
        inner = *prefix + std::u16string(kDisplayIndentUnit);
    for (const auto& entry : *dict)
    {
        AppendElementSeparator(out, start, prefix ? 3 : 2, u", ");
        if (prefix)
        {
            out += u'\n';
            out += inner;
        }
        out += u'"';
        AppendJsonEscaped(out, TextOf(entry.key));
        out += u"\" : ";
        entry.value->WriteDisplay(out, prefix ? &inner : nullptr, depth + 1);
    }
    if (prefix)
    {
        out += u'\n';
        out += *prefix;
    }
    out += u" }";
}

void JsonData::WriteCompact(std::u16string& out, int32_t)
{
    switch (tag)
    {
        case JsonTag::Value:
            out += u'"';
            AppendJsonEscaped(out, TextOf(data));
            out += u'"';
            break;
        case JsonTag::IntValue:
        case JsonTag::DoubleValue:
        case JsonTag::FloatValue:
        case JsonTag::BoolValue: out += TextOf(data); break;
        default: ThrowJsonUnwritableTag(tag);
    }
}

void JsonData::WriteIndented(std::u16string& out, int32_t, int32_t depth)
{
    WriteCompact(out, depth);
}

void JsonData::WriteDisplay(std::u16string& out, const std::u16string*, int32_t)
{
    out += u'"';
    AppendJsonEscaped(out, TextOf(data));
    out += u'"';
}

void JsonLazyCreator::Set(const Ref<JsonNode>& value)
{
    if (key.Get() == nullptr)
        node->Add(value);
    else
        node->Add(key, value);
    node = nullptr;
}

void JsonLazyCreator::Add(const Ref<String>& itemKey, const Ref<JsonNode>& item)
{
    Ref<JsonObject> made = New<JsonObject>();
    made->Add(itemKey, item);
    Set(made);
}

void JsonLazyCreator::Add(const Ref<JsonNode>& item)
{
    Ref<JsonArray> made = New<JsonArray>();
    made->Add(item);
    Set(made);
}

Ref<JsonNode> JsonLazyCreator::get_Item(int32_t)
{
    return New<JsonLazyCreator>(Ref<JsonNode>(this));
}

void JsonLazyCreator::set_Item(int32_t, const Ref<JsonNode>& value)
{
    Add(value);
}

Ref<JsonNode> JsonLazyCreator::get_Item(const Ref<String>& childKey)
{
    return New<JsonLazyCreator>(Ref<JsonNode>(this), childKey);
}

void JsonLazyCreator::set_Item(const Ref<String>& childKey, const Ref<JsonNode>& value)
{
    Add(childKey, value);
}

int32_t JsonLazyCreator::get_AsInt()
{
    Set(New<JsonData>(0));
    return 0;
}

void JsonLazyCreator::set_AsInt(int32_t value)
{
    Set(New<JsonData>(value));
}

float JsonLazyCreator::get_AsFloat()
{
    Set(New<JsonData>(0.0f));
    return 0.0f;
}

void JsonLazyCreator::set_AsFloat(float value)
{
    Set(New<JsonData>(value));
}

double JsonLazyCreator::get_AsDouble()
{
    Set(New<JsonData>(0.0));
    return 0.0;
}

void JsonLazyCreator::set_AsDouble(double value)
{
    Set(New<JsonData>(value));
}

bool JsonLazyCreator::get_AsBool()
{
    Set(New<JsonData>(false));
    return false;
}

void JsonLazyCreator::set_AsBool(bool value)
{
    Set(New<JsonData>(value));
}

Ref<JsonArray> JsonLazyCreator::get_AsArray()
{
    Ref<JsonArray> made = New<JsonArray>();
    Set(made);
    return made;
}

Ref<JsonObject> JsonLazyCreator::get_AsObject()
{
    Ref<JsonObject> made = New<JsonObject>();
    Set(made);
    return made;
}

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

REDER_CLASS_BEGIN(JsonArray, "", "JsonArray")
    REDER_FIELD_ACCESS(list, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
REDER_CLASS_BEGIN(JsonObject, "", "JsonObject")
    REDER_FIELD_ACCESS(dict, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(KeyAt);
REDER_CLASS_END()
REDER_CLASS_BEGIN(JsonData, "", "JsonData")
    REDER_FIELD_ACCESS(data, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<String>&));
    REDER_CONSTRUCTOR(void(float));
    REDER_CONSTRUCTOR(void(double));
    REDER_CONSTRUCTOR(void(bool));
    REDER_CONSTRUCTOR(void(int32_t));
REDER_CLASS_END()
REDER_CLASS_BEGIN(JsonLazyCreator, "", "JsonLazyCreator")
    REDER_FIELD_ACCESS(node, kFieldPrivate);
    REDER_FIELD_ACCESS(key, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<JsonNode>&));
    REDER_CONSTRUCTOR(void(const Ref<JsonNode>&, const Ref<String>&));
REDER_CLASS_END()
