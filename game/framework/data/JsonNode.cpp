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

using System::String;
using NodeList = System::Collections::Generic::List<JsonNode>;

namespace
{
// The fixed texts of the three forms.
constexpr std::u16string_view kJsonTrueWord = u"true";
constexpr std::u16string_view kJsonFalseWord = u"false";
constexpr std::u16string_view kJsonDroppedWord = u"null";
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

// ---------------------------------------------------------------------------------------------
// JsonObject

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

// ---------------------------------------------------------------------------------------------
// JsonData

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

// ---------------------------------------------------------------------------------------------
// JsonLazyCreator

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
