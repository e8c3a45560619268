// The host's HTTP response reader: status line, headers and body framing (length, chunked, until
// close). The first byte splits the input in two feeds, so framing across reads is covered.
#include <cstring>
#include <string>
#include "fuzz/FuzzSupport.h"
#include "platform/linux/net/HttpResponseParser.h"

namespace
{
void WriteSeeds()
{
    const char* const seeds[][2] = {
        {"length", "\x10HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello"},
        {"chunked", "\x20HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n0\r\nTrailer: t\r\n\r\n"},
        {"interim", "\x05HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
        {"close", "\x30HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\nbody until the end"},
        {"redirect", "\x08HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 3\r\n\r\nabc"},
    };
    for (const auto& seed : seeds)
        WriteFuzzSeed(seed[0], seed[1], std::strlen(seed[1]));
}

struct CountingListener : HttpResponseListener
{
    void OnResponseStatus(int32_t) override {}
    void OnResponseHeader(const std::string& name, const std::string& value) override { bytes += name.size() + value.size(); }
    void OnResponseHeadersComplete() override {}
    bool OnResponseBody(const uint8_t*, size_t length) override
    {
        bytes += length;
        return true;
    }
    size_t bytes = 0;
};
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
    const uint8_t* body = data + 1;
    size_t length = size - 1;
    for (bool head : {false, true})
    {
        HttpResponseParser parser(head);
        CountingListener listener;
        if (parser.Feed(body, split, listener) && parser.Feed(body + split, length - split, listener))
            parser.FinishAtEnd();
    }
    return 0;
}
