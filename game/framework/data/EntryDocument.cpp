#include "game/framework/data/EntryDocument.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedXml.h"
#include "game/framework/data/Json.h"
#include "game/framework/data/XmlRecordReader.h"
#include "game/framework/data/JsonLazyCreator.h"

namespace Keys = EntryDocumentKeys;

namespace
{
Ref<JsonNode> Member(const Ref<JsonNode>& node, const char* key)
{
    return node->get_Item(Str(key));
}

float FloatOf(const Ref<JsonNode>& node, const char* key)
{
    return Member(node, key)->get_AsFloat();
}

Ref<EntryDocument> ParseJsonForm(const Ref<System::String>& text)
{
    Ref<JsonObject> root = Json::Parse(text)->get_AsObject();
    Ref<JsonArray> list = Member(root, Keys::kItems)->get_AsArray();
    Ref<JsonObject> headerNode = Member(root, Keys::kHeader)->get_AsObject();
    Ref<EntryDocument> document = New<EntryDocument>();
    document->header = New<TextDataHeader>();
    document->header->valueA = Member(headerNode, Keys::kA)->get_AsInt();
    document->header->valueB = Member(headerNode, Keys::kB)->get_AsInt();
    document->header->valueC = FloatOf(headerNode, Keys::kC);
    document->header->countD = Member(headerNode, Keys::kD)->get_AsInt();
    document->items = New<EntryDocument::ItemList>();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Ref<JsonNode> element = list->get_Item(i);
        Ref<TextDataEntry> item = New<TextDataEntry>();
        item->name = Member(element, Keys::kName)->get_Value();
        item->valueE = FloatOf(element, Keys::kE);
        item->valueF = FloatOf(element, Keys::kF);
        item->valueA = FloatOf(element, Keys::kA);
        item->valueB = FloatOf(element, Keys::kB);
        item->valueG = FloatOf(element, Keys::kG);
        item->valueH = FloatOf(element, Keys::kH);
        item->valueI = FloatOf(element, Keys::kI);
        item->valueJ = FloatOf(element, Keys::kJ);
        item->valueC = FloatOf(element, Keys::kC);
        item->valueK = FloatOf(element, Keys::kK);
        document->items->Add(item);
    }
    return document;
}

void SetNumber(const Ref<JsonObject>& node, const char* key, float value)
{
    node->set_Item(Str(key), New<JsonData>(value));
}
} // namespace

int32_t EntryDocumentCodec::DetectFormat(const Ref<System::String>& text)
{
    for (char16_t unit : TextOf(text))
    {
        if (unit == u'<')
            return kXmlForm;
        if (unit == u'[' || unit == u'{')
            return kJsonForm;
    }
    return kNoForm;
}

Ref<EntryDocument> EntryDocumentCodec::Parse(const Ref<System::String>& text)
{
    // A text that opens as JSON is not tried as XML, so its reading logs no XML failure.
    if (DetectFormat(text) == kJsonForm)
        return ParseJsonForm(text);
    Ref<EntryDocument> document = New<EntryDocument>();
    try
    {
        Ref<TextDataHeader> header;
        document->items = XmlRecordReader::Read(text, header);
        document->header = header;
        return document;
    }
    catch (const ThrownException& thrown)
    {
        if (!Is<System::Xml::XmlException>(thrown.GetException()))
            throw;
    }
    return ParseJsonForm(text);
}

Ref<System::String> EntryDocumentCodec::ToJson(const Ref<EntryDocument>& document)
{
    Ref<JsonObject> root = New<JsonObject>();
    Ref<JsonObject> header = New<JsonObject>();
    header->set_Item(Str(Keys::kA), New<JsonData>(document->header->valueA));
    header->set_Item(Str(Keys::kB), New<JsonData>(document->header->valueB));
    SetNumber(header, Keys::kC, document->header->valueC);
    header->set_Item(Str(Keys::kD), New<JsonData>(document->header->countD));
    root->set_Item(Str(Keys::kHeader), header);
    Ref<JsonArray> list = New<JsonArray>();
    for (int32_t i = 0; i < document->items->get_Count(); ++i)
    {
        Ref<TextDataEntry> item = (*document->items)[i];
        Ref<JsonObject> node = New<JsonObject>();
        node->set_Item(Str(Keys::kName), New<JsonData>(item->name));
        SetNumber(node, Keys::kE, item->valueE);
        SetNumber(node, Keys::kF, item->valueF);
        SetNumber(node, Keys::kA, item->valueA);
        SetNumber(node, Keys::kB, item->valueB);
        SetNumber(node, Keys::kG, item->valueG);
        SetNumber(node, Keys::kH, item->valueH);
        SetNumber(node, Keys::kI, item->valueI);
        SetNumber(node, Keys::kJ, item->valueJ);
        SetNumber(node, Keys::kC, item->valueC);
        SetNumber(node, Keys::kK, item->valueK);
        list->Add(node);
    }
    root->set_Item(Str(Keys::kItems), list);
    Ref<System::Text::StringBuilder> builder = New<System::Text::StringBuilder>();
    root->WriteToStringBuilder(builder);
    return builder->ToString();
}

REDER_CLASS_BEGIN(TextDataEntry, "", "TextDataEntry")
    REDER_FIELD_ACCESS(name, kFieldPublic);
    REDER_FIELD_ACCESS(valueE, kFieldPublic);
    REDER_FIELD_ACCESS(valueF, kFieldPublic);
    REDER_FIELD_ACCESS(valueA, kFieldPublic);
    REDER_FIELD_ACCESS(valueB, kFieldPublic);
    REDER_FIELD_ACCESS(valueG, kFieldPublic);
    REDER_FIELD_ACCESS(valueH, kFieldPublic);
    REDER_FIELD_ACCESS(valueI, kFieldPublic);
    REDER_FIELD_ACCESS(valueJ, kFieldPublic);
    REDER_FIELD_ACCESS(valueC, kFieldPublic);
    REDER_FIELD_ACCESS(valueK, kFieldPublic);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(TextDataHeader, "", "TextDataHeader")
    REDER_FIELD_ACCESS(valueA, kFieldPublic);
    REDER_FIELD_ACCESS(valueB, kFieldPublic);
    REDER_FIELD_ACCESS(valueC, kFieldPublic);
    REDER_FIELD_ACCESS(countD, kFieldPublic);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(EntryDocument, "", "EntryDocument")
    REDER_FIELD_ACCESS(items, kFieldPublic);
    REDER_FIELD_ACCESS(header, kFieldPublic);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EntryDocumentCodec, "", "EntryDocumentCodec")
    REDER_METHOD(DetectFormat);
    REDER_METHOD(Parse);
    REDER_METHOD(ToJson);
REDER_CLASS_END()
