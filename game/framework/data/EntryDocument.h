// The records of an entry document (named entries of numbers and a header), the texts its XML
// and JSON forms share (one key text per field, the two section keys, the XML form's element
// names), and the codec that tells the forms apart, reads either and writes the JSON form.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace EntryDocumentKeys
{
// Fields (the header and the items share A, B and C).
inline constexpr const char* kA = "A";
inline constexpr const char* kB = "B";
inline constexpr const char* kC = "C";
inline constexpr const char* kD = "D";
inline constexpr const char* kE = "E";
inline constexpr const char* kF = "F";
inline constexpr const char* kG = "G";
inline constexpr const char* kH = "H";
inline constexpr const char* kI = "I";
inline constexpr const char* kJ = "J";
inline constexpr const char* kK = "K";
// Sections: the items, and the header.
inline constexpr const char* kItems = "L";
inline constexpr const char* kHeader = "M";
inline constexpr const char* kName = "N";
// Elements of the property-list XML form.
inline constexpr const char* kRootElement = "plist";
inline constexpr const char* kDictionaryElement = "dict";
inline constexpr const char* kKeyElement = "key";
} // namespace EntryDocumentKeys

class TextDataEntry final : public System::Object
{
    REDER_CLASS(TextDataEntry, System::Object);
    void ctor() { valueC = 1.0f; }

    Ref<System::String> name;
    float valueE;
    float valueF;
    float valueA;
    float valueB;
    float valueG;
    float valueH;
    float valueI;
    float valueJ;
    float valueC;
    float valueK;
};

class TextDataHeader final : public System::Object
{
    REDER_CLASS(TextDataHeader, System::Object);
    void ctor()
    {
        valueC = 1.0f;
        countD = 1;
    }

    int32_t valueA;
    int32_t valueB;
    float valueC;
    int32_t countD;
};

class EntryDocument final : public System::Object
{
    REDER_CLASS(EntryDocument, System::Object);
    using ItemList = System::Collections::Generic::List<TextDataEntry>;
    Ref<ItemList> items;
    Ref<TextDataHeader> header;
};

// Static operations only; no part of the game calls them while it runs.
class EntryDocumentCodec final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(EntryDocumentCodec, RederEngine::MonoBehaviour);
    static constexpr int32_t kXmlForm = 0;
    static constexpr int32_t kJsonForm = 1;
    static constexpr int32_t kNoForm = 2;

    // The first '<' gives the XML form, the first '[' or '{' the JSON form; anything else is
    // skipped.
    static int32_t DetectFormat(const Ref<System::String>& text);
    // The XML form first; text that is not XML is read as the JSON form. Errors of the JSON form
    // are the runtime's (a document without its sections is a null-reference error).
    static Ref<EntryDocument> Parse(const Ref<System::String>& text);
    static Ref<System::String> ToJson(const Ref<EntryDocument>& document);
};
