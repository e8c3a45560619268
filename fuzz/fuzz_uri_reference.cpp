// URI references as servers send them in "Location": the input is the page's URL, then after the
// first NUL the reference. Splitting, resolving and joining must end without reading out of bounds.
#include <cstdlib>
#include <cstring>
#include <string>
#include "engine/core/text/UriReference.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void WriteSeeds()
{
    const char relative[] = "https://example.com/a/b/page.html?q=1\0../c/./d?e#f";
    const char absolute[] = "http://h/\0HTTPS://Other.org:8443/x/../y";
    const char network[] = "file:///tmp/a\0//host/p";
    WriteFuzzSeed("relative", relative, sizeof(relative) - 1);
    WriteFuzzSeed("absolute", absolute, sizeof(absolute) - 1);
    WriteFuzzSeed("network-path", network, sizeof(network) - 1);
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
    const char* text = reinterpret_cast<const char*>(data);
    const void* zero = std::memchr(data, 0, size);
    const size_t baseSize = zero != nullptr ? size_t(static_cast<const uint8_t*>(zero) - data) : size;
    const std::string base(text, baseSize);
    const std::string reference = baseSize < size ? std::string(text + baseSize + 1, size - baseSize - 1) : std::string();
    const std::string resolved = ResolveUriReference(base, reference);
    JoinUri(SplitUri(resolved));
    RemoveDotSegments(reference);
    return 0;
}
