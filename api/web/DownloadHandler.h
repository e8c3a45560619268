// RederEngine.Networking.DownloadHandler and DownloadHandlerBuffer: where a web request's body
// goes. The managed object owns one reference on its native handler (m_Ptr) until disposed.
#pragma once
#include <string>
#include <vector>
#include <cstdint>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine::Networking
{
// The encodings a content type's charset can select: the common ones decoded here, any other
// charset the C library's converter knows (Shift_JIS, EUC-JP, GBK, Big5, KOI8-R, ISO-8859-2 ...)
// decoded by it under its name; anything else reads as UTF-8.
enum class WebTextEncoding : int32_t
{
    Utf8,
    Latin1,
    Ascii,
    Windows1252,
    Utf16LE,
    Utf16BE,
    Utf32LE,
    Utf32BE,
    System,
};

// The encoding a charset name stands for (letter case ignored); UTF-8 for a name not known.
WebTextEncoding WebTextEncodingByName(const std::string& name);

class DownloadHandler : public System::Object
{
    REDER_CLASS(DownloadHandler, System::Object);

    void Dispose();
    void Finalize() override;
    Ref<System::Array<uint8_t>> get_data() { return GetData(); }
    Ref<System::String> get_text() { return GetText(); }
    virtual Ref<System::Array<uint8_t>> GetData() { return nullptr; }
    // The bytes decoded with the content type's charset; empty without bytes.
    virtual Ref<System::String> GetText();
    WebTextEncoding GetTextEncoding();
    // The charset parameter of the content type; empty without one.
    std::string GetTextCharset();
    Ref<System::String> GetContentType();
    void Release();
    static Ref<System::Array<uint8_t>> InternalGetByteArray(Ref<DownloadHandler> handler);

    void* m_Ptr;

private:
    // Releases the native handler once; the finaliser does this without suppressing itself.
    void ReleaseNative();
};

class DownloadHandlerBuffer final : public DownloadHandler
{
    REDER_CLASS(DownloadHandlerBuffer, DownloadHandler);

    void ctor();
    Ref<System::Array<uint8_t>> GetData() override { return InternalGetByteArray(this); }
    static void* Create(Ref<DownloadHandlerBuffer> handler);
};

// Text from bytes in the given encoding; the charset name is read for System only.
Ref<System::String> DecodeWebText(const uint8_t* bytes, int32_t length, WebTextEncoding encoding, const std::string& charset = std::string());
// The UTF-16 units of bytes in an encoding other than UTF-8; bytes the encoding cannot map become
// U+FFFD (ASCII: '?').
std::vector<char16_t> DecodeWebTextUnits(const uint8_t* bytes, int32_t length, WebTextEncoding encoding, const std::string& charset = std::string());
} // namespace RederEngine::Networking
