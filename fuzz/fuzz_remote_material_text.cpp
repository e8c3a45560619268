// The remote material element's wire format: a length word and UTF-8 text, read in chunks whose
// sizes the input chooses. Any bytes end in a result or an error; the text never exceeds the
// announced length nor the cap, and a failed read never leaves text behind.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include "fuzz/FuzzSupport.h"
#include "game/dev/RemoteTextFetch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (FuzzSeedFolder() != nullptr)
    {
        const std::string five = std::string("\x01\x05\x00\x00\x00", 5) + "h\xC3\xA9llo";
        WriteFuzzSeed("five-characters", five.data(), five.size());
        const std::string early = std::string("\x03\x07\x00\x00\x00", 5) + "abc";
        WriteFuzzSeed("closed-early", early.data(), early.size());
        const std::string pair = std::string("\x02\x02\x00\x00\x00", 5) + "\xF0\x9F\x98\x80";
        WriteFuzzSeed("surrogate-pair", pair.data(), pair.size());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the chunk size of every read (1 to 256 bytes).
    const size_t chunk = size_t(data[0]) + 1;
    size_t at = 1;
    const RemoteTextResult result = RemoteTextFetch::Receive([&](char* into, size_t wanted) -> long {
        const size_t n = std::min({wanted, chunk, size - at});
        std::memcpy(into, data + at, n);
        at += n;
        return long(n);
    });
    if (result.ok && (result.text.size() != size_t(std::max(result.length, 0)) || result.length > RemoteTextFetch::kMaxLength))
        std::abort();
    if (!result.ok && (!result.text.empty() || result.error.empty()))
        std::abort();
    return 0;
}
