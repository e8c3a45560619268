// The records of an entry document (named entries of numbers and a header) and the texts its XML
// and JSON forms share: one key text per field, the two section keys, and the XML form's element
// names. The codec that reads and writes the JSON form grows here later.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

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

class EntryDocumentItem final : public System::Object
{
    REDER_CLASS(EntryDocumentItem, System::Object);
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

class EntryDocumentHeader final : public System::Object
{
    REDER_CLASS(EntryDocumentHeader, System::Object);
    void ctor()
    {
        valueC = 1.0f;
        countD = 1;
    }

    float valueA;
    float valueB;
    float valueC;
    int32_t countD;
};
