// A developer's text fetch over TCP: the server speaks first with a 32-bit little-endian length in
// UTF-16 code units, then the text in UTF-8. Plain sockets with time-outs on connecting and on
// every read, and a cap on the length, so a server that stalls, lies about the length or closes
// early ends the fetch with an error instead of a hang. No managed objects: it runs on a thread.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

struct RemoteTextResult
{
    bool ok = false;
    std::u16string text;
    std::string error;
    int32_t length = 0;
};

class RemoteTextFetch
{
public:
    static constexpr int32_t kMaxLength = 1 << 20;
    static constexpr int32_t kTimeoutMs = 5000;

    // Up to `wanted` bytes into the buffer; 0 at the end of the stream, -1 on a time-out or error.
    using ByteSource = std::function<long(char* into, size_t wanted)>;

    static RemoteTextResult Fetch(const std::string& host, int32_t port, int32_t timeoutMs = kTimeoutMs);
    // The wire format read from any source of bytes: the length word, then the text.
    static RemoteTextResult Receive(const ByteSource& read);
    // Appends the UTF-16 code units of complete UTF-8 sequences from bytes; an incomplete tail
    // stays in pending. Malformed bytes become U+FFFD.
    static void DecodeUtf8(std::string& pending, std::u16string& out);
};

// Hands each fetch's result from its thread to the main thread: one result per box, the later
// publication wins, taken once.
class RemoteTextMailbox
{
public:
    static int32_t Open();
    static void Publish(int32_t box, RemoteTextResult result);
    static bool Take(int32_t box, RemoteTextResult& result);
    // For callers that must wait: true once a result is there (it is not taken).
    static bool WaitFor(int32_t box, int32_t timeoutMs);

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable published;
        std::map<int32_t, RemoteTextResult> results;
        int32_t next = 1;
    };
    static State& Shared();
};
