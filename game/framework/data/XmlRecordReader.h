// Reads the property-list XML form of an entry document: a root element whose first dictionary
// holds two sections, the items (each a key element naming the item, then a dictionary of key and
// number pairs) and the header (key and integer pairs). Unknown sections and keys are skipped.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedXml.h"
#include "game/framework/data/EntryDocument.h"

class XmlRecordReader final : public System::Object
{
    REDER_CLASS(XmlRecordReader, System::Object);
    using ItemList = System::Collections::Generic::List<TextDataEntry>;

    // The items in document order, and a new header (its initial values when the document has no
    // header section). Failures are the runtime's exceptions: System.Xml.XmlException for text
    // that is not XML, NullReferenceException without the root or its dictionary,
    // InvalidCastException for a comment or text between elements, FormatException and
    // OverflowException for numbers; each is logged before it goes on.
    static Ref<ItemList> Read(const Ref<System::String>& xml, Ref<TextDataHeader>& header);
    static Ref<ItemList> Read(const Ref<System::String>& xml);

private:
    static Ref<ItemList> ReadDocument(const Ref<System::String>& xml, Ref<TextDataHeader>& header);
    static void ReadEntries(const Ref<System::Xml::XmlNode>& section, const Ref<ItemList>& items);
    static void ReadHeader(const Ref<System::Xml::XmlNode>& section, const Ref<TextDataHeader>& header);
};
