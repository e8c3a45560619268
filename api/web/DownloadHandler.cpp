#include "api/web/DownloadHandler.h"

#include <iconv.h>
#include <cctype>
#include <cerrno>
#include <string>
#include <vector>
#include "api/web/UrlTranscoder.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/web/bindings/WebRequestABI.h"

namespace RederEngine::Networking
{
namespace
{
struct EncodingName
{
    const char* name;
    WebTextEncoding encoding;
};

// The names the runtime's encodings answer to.
const EncodingName kEncodingNames[] = {
    {"utf-8", WebTextEncoding::Utf8}, {"utf8", WebTextEncoding::Utf8},
    {"iso-8859-1", WebTextEncoding::Latin1}, {"iso8859-1", WebTextEncoding::Latin1}, {"iso_8859-1", WebTextEncoding::Latin1},
    {"latin1", WebTextEncoding::Latin1}, {"latin-1", WebTextEncoding::Latin1}, {"l1", WebTextEncoding::Latin1},
    {"cp819", WebTextEncoding::Latin1}, {"ibm819", WebTextEncoding::Latin1},
    {"us-ascii", WebTextEncoding::Ascii}, {"ascii", WebTextEncoding::Ascii}, {"us", WebTextEncoding::Ascii},
    {"ansi_x3.4-1968", WebTextEncoding::Ascii}, {"iso646-us", WebTextEncoding::Ascii}, {"cp367", WebTextEncoding::Ascii},
    {"windows-1252", WebTextEncoding::Windows1252}, {"cp1252", WebTextEncoding::Windows1252}, {"x-ansi", WebTextEncoding::Windows1252},
    {"utf-16", WebTextEncoding::Utf16LE}, {"utf-16le", WebTextEncoding::Utf16LE}, {"unicode", WebTextEncoding::Utf16LE},
    {"ucs-2", WebTextEncoding::Utf16LE}, {"iso-10646-ucs-2", WebTextEncoding::Utf16LE},
    {"utf-16be", WebTextEncoding::Utf16BE}, {"unicodefffe", WebTextEncoding::Utf16BE},
    {"utf-32", WebTextEncoding::Utf32LE}, {"utf-32le", WebTextEncoding::Utf32LE},
    {"utf-32be", WebTextEncoding::Utf32BE},
};

// Windows-1252 at 0x80..0x9F; 0 where the code page has no character (decoded as U+FFFD).
const char16_t kWindows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(std::vector<char16_t>& units, uint32_t codePoint)
{
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        units.push_back(kReplacement);
    else if (codePoint >= 0x10000)
    {
        codePoint -= 0x10000;
        units.push_back(char16_t(0xD800 + (codePoint >> 10)));
        units.push_back(char16_t(0xDC00 + (codePoint & 0x3FF)));
    }
    else
        units.push_back(char16_t(codePoint));
}

std::vector<char16_t> DecodeSingleBytes(const uint8_t* bytes, int32_t length, WebTextEncoding encoding)
{
    std::vector<char16_t> units;
    units.reserve(size_t(length));
    for (int32_t i = 0; i < length; ++i)
    {
        uint8_t byte = bytes[i];
        if (encoding == WebTextEncoding::Ascii && byte > 0x7F)
            units.push_back(u'?');
        else if (encoding == WebTextEncoding::Windows1252 && byte >= 0x80 && byte <= 0x9F)
            units.push_back(kWindows1252High[byte - 0x80] != 0 ? kWindows1252High[byte - 0x80] : kReplacement);
        else
            units.push_back(char16_t(byte));
    }
    return units;
}

// UTF-16 units pass as they are (the runtime's strings hold them so); a lone last byte is replaced.
std::vector<char16_t> DecodeUtf16(const uint8_t* bytes, int32_t length, bool bigEndian)
{
    std::vector<char16_t> units;
    units.reserve(size_t(length / 2 + 1));
    int32_t i = 0;
    for (; i + 1 < length; i += 2)
        units.push_back(bigEndian ? char16_t(bytes[i] << 8 | bytes[i + 1]) : char16_t(bytes[i + 1] << 8 | bytes[i]));
    if (i < length)
        units.push_back(kReplacement);
    return units;
}

std::vector<char16_t> DecodeUtf32(const uint8_t* bytes, int32_t length, bool bigEndian)
{
    std::vector<char16_t> units;
    units.reserve(size_t(length / 4 + 1));
    int32_t i = 0;
    for (; i + 3 < length; i += 4)
    {
        uint32_t codePoint = bigEndian ? uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 | bytes[i + 3]
                                       : uint32_t(bytes[i + 3]) << 24 | uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i];
        AppendCodePoint(units, codePoint);
    }
    if (i < length)
        units.push_back(kReplacement);
    return units;
}

// A charset name as a server may send it is only handed to the converter when it looks like one.
bool IsPlainCharsetName(const std::string& name)
{
    if (name.empty() || name.size() > 40)
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != ':')
            return false;
    return true;
}

iconv_t OpenSystemDecoder(const std::string& charset)
{
    return IsPlainCharsetName(charset) ? iconv_open("UTF-16LE", charset.c_str()) : iconv_t(-1);
}

// Through the C library's converter: a byte it cannot map becomes U+FFFD and is stepped over, an
// incomplete sequence at the end one U+FFFD.
std::vector<char16_t> DecodeSystem(const uint8_t* bytes, int32_t length, const std::string& charset)
{
    std::vector<char16_t> units;
    iconv_t decoder = OpenSystemDecoder(charset);
    if (decoder == iconv_t(-1))
        return units;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
    size_t inLeft = size_t(length);
    char buffer[1024];
    while (inLeft > 0)
    {
        char* out = buffer;
        size_t outLeft = sizeof(buffer);
        const size_t result = iconv(decoder, &in, &inLeft, &out, &outLeft);
        const int error = result == size_t(-1) ? errno : 0;
        for (const char* unit = buffer; unit + 1 < out; unit += 2)
            units.push_back(char16_t(uint8_t(unit[0]) | uint8_t(unit[1]) << 8));
        if (error == EILSEQ)
            units.push_back(kReplacement), ++in, --inLeft;
        else if (error == EINVAL)
            units.push_back(kReplacement), inLeft = 0;
        else if (error != E2BIG && error != 0)
            break;
    }
    iconv_close(decoder);
    return units;
}

} // namespace

std::vector<char16_t> DecodeWebTextUnits(const uint8_t* bytes, int32_t length, WebTextEncoding encoding, const std::string& charset)
{
    switch (encoding)
    {
        case WebTextEncoding::System: return DecodeSystem(bytes, length, charset);
        case WebTextEncoding::Utf16LE: return DecodeUtf16(bytes, length, false);
        case WebTextEncoding::Utf16BE: return DecodeUtf16(bytes, length, true);
        case WebTextEncoding::Utf32LE: return DecodeUtf32(bytes, length, false);
        case WebTextEncoding::Utf32BE: return DecodeUtf32(bytes, length, true);
        default: return DecodeSingleBytes(bytes, length, encoding);
    }
}

WebTextEncoding WebTextEncodingByName(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const EncodingName& known : kEncodingNames)
        if (lower == known.name)
            return known.encoding;
    iconv_t decoder = OpenSystemDecoder(name);
    if (decoder == iconv_t(-1))
        return WebTextEncoding::Utf8;
    iconv_close(decoder);
    return WebTextEncoding::System;
}

Ref<System::String> DecodeWebText(const uint8_t* bytes, int32_t length, WebTextEncoding encoding, const std::string& charset)
{
    if (encoding == WebTextEncoding::Utf8)
        return System::String::FromUtf8(reinterpret_cast<const char*>(bytes), length);
    std::vector<char16_t> units = DecodeWebTextUnits(bytes, length, encoding, charset);
    return System::String::FromUtf16(units.data(), int32_t(units.size()));
}

void DownloadHandler::Release()
{
    InternalCall<icall::DownloadHandler_Release>()(this);
}

void DownloadHandler::ReleaseNative()
{
    if (m_Ptr == nullptr)
        return;
    Release();
    m_Ptr = nullptr;
}

void DownloadHandler::Dispose()
{
    ReleaseNative();
    SuppressManagedFinalizer(this);
}

void DownloadHandler::Finalize()
{
    try
    {
        ReleaseNative();
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not release a download handler: ", thrown);
    }
}

Ref<System::String> DownloadHandler::GetText()
{
    Ref<System::Array<uint8_t>> bytes = GetData();
    if (bytes.Get() == nullptr || bytes->get_Length() == 0)
        return System::String::get_Empty();
    return DecodeWebText(static_cast<const uint8_t*>(bytes->Data()), bytes->get_Length(), GetTextEncoding(), GetTextCharset());
}

WebTextEncoding DownloadHandler::GetTextEncoding()
{
    return WebTextEncodingByName(GetTextCharset());
}

std::string DownloadHandler::GetTextCharset()
{
    Ref<System::String> contentType = GetContentType();
    if (contentType.Get() == nullptr || contentType->get_Length() == 0)
        return std::string();
    return GetContentTypeCharset(contentType->ToUtf8());
}

Ref<System::String> DownloadHandler::GetContentType()
{
    return InternalCall<icall::DownloadHandler_GetContentType>()(this);
}

Ref<System::Array<uint8_t>> DownloadHandler::InternalGetByteArray(Ref<DownloadHandler> handler)
{
    return static_cast<System::Array<uint8_t>*>(InternalCall<icall::DownloadHandler_InternalGetByteArray>()(handler.Get()));
}

void DownloadHandlerBuffer::ctor()
{
    m_Ptr = Create(this);
}

void* DownloadHandlerBuffer::Create(Ref<DownloadHandlerBuffer> handler)
{
    return InternalCall<icall::DownloadHandlerBuffer_Create>()(handler.Get());
}

REDER_CLASS_BEGIN(DownloadHandler, "RederEngine.Networking", "DownloadHandler")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_METHOD(Dispose);
    REDER_METHOD(get_data);
    REDER_METHOD(get_text);
    REDER_METHOD(GetData);
    REDER_METHOD(GetText);
    REDER_METHOD(GetContentType);
    REDER_METHOD(InternalGetByteArray);
    REDER_INTERNAL_CALL_SITE(icall::DownloadHandler_Release);
    REDER_INTERNAL_CALL_SITE(icall::DownloadHandler_GetContentType);
    REDER_INTERNAL_CALL_SITE(icall::DownloadHandler_InternalGetByteArray);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DownloadHandlerBuffer, "RederEngine.Networking", "DownloadHandlerBuffer")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetData);
    REDER_METHOD(Create);
    REDER_INTERNAL_CALL_SITE(icall::DownloadHandlerBuffer_Create);
REDER_CLASS_END()
} // namespace RederEngine::Networking
