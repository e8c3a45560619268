// A downloaded body read as text: the charset of a content type picks the encoding, which then
// decodes the body. The first byte splits the input into content type and body.
#include <cstring>
#include <string>
#include "api/web/DownloadHandler.h"
#include "api/web/UrlTranscoder.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void WriteSeeds()
{
    struct Seed
    {
        const char* name;
        std::string contentType;
        std::string body;
    };
    const Seed seeds[] = {
        {"utf16", "text/plain; charset=utf-16", std::string("c\0=\xD8\0\xDE", 6)},
        {"quoted", "text/html; Charset=\"UTF-32BE\"; x=y", std::string("\0\0\0c\0\x01\xF6", 7)},
        {"windows", "text/plain; charset=cp1252 ;", "\x80\x81\x93"},
        {"ascii", "text/plain;charset='ascii'", "caf\xC3\xA9"},
    };
    for (const Seed& seed : seeds)
    {
        std::string input = char(seed.contentType.size()) + seed.contentType + seed.body;
        WriteFuzzSeed(seed.name, input.data(), input.size());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t split = data[0] < size - 1 ? data[0] : size - 1;
    std::string contentType(reinterpret_cast<const char*>(data + 1), split);
    const uint8_t* body = data + 1 + split;
    int32_t length = int32_t(size - 1 - split);
    using namespace RederEngine::Networking;
    const std::string charset = GetContentTypeCharset(contentType);
    WebTextEncoding encoding = WebTextEncodingByName(charset);
    if (encoding != WebTextEncoding::Utf8)
        DecodeWebTextUnits(body, length, encoding, charset);
    for (WebTextEncoding each : {WebTextEncoding::Utf16BE, WebTextEncoding::Utf32LE, WebTextEncoding::Windows1252})
        DecodeWebTextUnits(body, length, each);
    return 0;
}
