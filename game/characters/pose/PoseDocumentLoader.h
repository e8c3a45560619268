// Reads pose documents from text or a file, and writes them as text.
#pragma once
#include "game/characters/pose/PoseDocument.h"

class PoseDocument;

class PoseDocumentLoader final : public System::Object
{
    REDER_CLASS(PoseDocumentLoader, System::Object);
    // Longer documents are refused before parsing.
    static constexpr int32_t kMaxDocumentLength = 16 * 1024 * 1024;

    // System.Xml.XmlException for text that is not XML, a wrong root or an over-long document;
    // FormatException and OverflowException for numbers.
    static Ref<PoseDocument> LoadFromText(Ref<System::String> text);
    // The file's text in the encoding its byte-order mark names; Init with its path.
    static Ref<PoseDocument> LoadFromFile(Ref<System::String> path);
    // A file's bytes as text: UTF-32 or UTF-16 in either byte order by their mark, else UTF-8
    // (mark or none); a broken unit becomes U+FFFD. XmlException when over-long.
    static Ref<System::String> DecodeFileText(const uint8_t* bytes, size_t count);
    // The document in the form LoadFromText reads.
    static Ref<System::String> ToText(Ref<PoseDocument> document);
};
