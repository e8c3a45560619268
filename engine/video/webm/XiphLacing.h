// The three Vorbis headers of a WebM audio track's codec private data, in Xiph lacing: a count
// byte of 2, the sizes of the first two headers (each a run of 255s plus a final byte below 255,
// summed), then the headers one after another, the last taking the rest.
#pragma once
#include <cstddef>
#include <cstdint>

struct XiphLacedPacket
{
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// False for a count other than 2, a size run cut off by the end of the data, or sizes that do
// not fit in what follows them; the packets are left untouched then.
bool SplitXiphLacedHeaders(const uint8_t* data, size_t size, XiphLacedPacket (&packets)[3]);
