#include "game/framework/data/XmlRecordReader.h"

#include <cstring>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedXml.h"
#include "game/framework/data/ReadFailureLog.h"

using System::String;
using System::Xml::XmlElement;
using System::Xml::XmlNode;
namespace Keys = EntryDocumentKeys;

namespace
{
// The key texts are ASCII.
bool XmlRecordTextIs(const Ref<String>& text, const char* ascii)
{
    const std::u16string_view units = TextOf(text);
    const size_t length = std::strlen(ascii);
    if (units.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (units[i] != static_cast<char16_t>(ascii[i]))
            return false;
    return true;
}

bool IsXmlRecordElement(const Ref<XmlElement>& element, const char* name)
{
    return XmlRecordTextIs(element->get_Name(), name);
}

bool IsPendingKey(const Ref<String>& pending, const char* key)
{
    return pending.Get() && XmlRecordTextIs(pending, key);
}

// The number an item's field key stands for; null for a key that is not one of the eight.
float* XmlRecordItemField(const Ref<TextDataEntry>& item, const Ref<String>& key)
{
    if (key.Get() == nullptr)
        return nullptr;
    const std::pair<const char*, float*> fields[] = {
        {Keys::kE, &item->valueE}, {Keys::kF, &item->valueF}, {Keys::kA, &item->valueA}, {Keys::kB, &item->valueB},
        {Keys::kG, &item->valueG}, {Keys::kH, &item->valueH}, {Keys::kI, &item->valueI}, {Keys::kJ, &item->valueJ},
    };
    for (const auto& [fieldKey, field] : fields)
        if (XmlRecordTextIs(key, fieldKey))
            return field;
    return nullptr;
}

void ReadXmlRecordFields(const Ref<XmlNode>& dictionary, const Ref<TextDataEntry>& item)
{
    Ref<String> pending = String::get_Empty();
    for (const Ref<XmlNode>& child : *dictionary->get_ChildNodes())
    {
        Ref<XmlElement> element = Cast<XmlElement>(child);
        if (IsXmlRecordElement(element, Keys::kKeyElement))
        {
            pending = element->get_InnerText();
            continue;
        }
        // A matched key stays pending, so a second value in a row goes to the same number.
        if (float* field = XmlRecordItemField(item, pending))
            *field = System::Single::Parse(element->get_InnerText());
        else
            pending = String::get_Empty();
    }
}

} // namespace

void XmlRecordReader::ReadEntries(const Ref<XmlNode>& section, const Ref<ItemList>& items)
{
    Ref<TextDataEntry> current;
    for (const Ref<XmlNode>& child : *section->get_ChildNodes())
    {
        Ref<XmlElement> element = Cast<XmlElement>(child);
        if (IsXmlRecordElement(element, Keys::kKeyElement))
        {
            current = New<TextDataEntry>();
            current->name = element->get_InnerText();
        }
        else if (IsXmlRecordElement(element, Keys::kDictionaryElement))
        {
            if (current.Get() == nullptr)
                ThrowNullReferenceAccess();
            ReadXmlRecordFields(element, current);
            items->Add(current);
        }
    }
}

void XmlRecordReader::ReadHeader(const Ref<XmlNode>& section, const Ref<TextDataHeader>& header)
{
    Ref<String> pending = String::get_Empty();
    for (const Ref<XmlNode>& child : *section->get_ChildNodes())
    {
        Ref<XmlElement> element = Cast<XmlElement>(child);
        if (IsXmlRecordElement(element, Keys::kKeyElement))
            pending = element->get_InnerText();
        else if (IsPendingKey(pending, Keys::kA))
            header->valueA = System::Int32::Parse(element->get_InnerText());
        else if (IsPendingKey(pending, Keys::kB))
            header->valueB = System::Int32::Parse(element->get_InnerText());
        else
            pending = String::get_Empty();
    }
}

Ref<XmlRecordReader::ItemList> XmlRecordReader::Read(const Ref<String>& xml, Ref<TextDataHeader>& header)
{
    try
    {
        return ReadDocument(xml, header);
    }
    catch (const ThrownException& thrown)
    {
        LogReadFailure(Str("The XML records cannot be read"), thrown);
    }
}

Ref<XmlRecordReader::ItemList> XmlRecordReader::ReadDocument(const Ref<String>& xml, Ref<TextDataHeader>& header)
{
    Ref<ItemList> items = New<ItemList>();
    header = New<TextDataHeader>();
    Ref<System::Xml::XmlDocument> document = New<System::Xml::XmlDocument>();
    document->LoadXml(xml);
    Ref<XmlNode> top = document->SelectSingleNode(Str(Keys::kRootElement))->SelectSingleNode(Str(Keys::kDictionaryElement));
    Ref<String> pending = String::get_Empty();
    for (const Ref<XmlNode>& child : *top->get_ChildNodes())
    {
        Ref<XmlElement> element = Cast<XmlElement>(child);
        if (IsXmlRecordElement(element, Keys::kKeyElement))
            pending = element->get_InnerText();
        else if (!IsXmlRecordElement(element, Keys::kDictionaryElement))
            continue;
        else if (IsPendingKey(pending, Keys::kItems))
            ReadEntries(element, items);
        else if (IsPendingKey(pending, Keys::kHeader))
            ReadHeader(element, header);
    }
    return items;
}

Ref<XmlRecordReader::ItemList> XmlRecordReader::Read(const Ref<String>& xml)
{
    Ref<TextDataHeader> header;
    return Read(xml, header);
}

REDER_CLASS_BEGIN(XmlRecordReader, "", "XmlRecordReader")
    REDER_STATIC_METHOD_SIGNATURE(Read, Ref<XmlRecordReader::ItemList>(const Ref<String>&, Ref<TextDataHeader>&)).Out(1);
    REDER_STATIC_METHOD_SIGNATURE(Read, Ref<XmlRecordReader::ItemList>(const Ref<String>&));
REDER_CLASS_END()
