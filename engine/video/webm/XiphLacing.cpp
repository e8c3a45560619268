#include "engine/video/webm/XiphLacing.h"

namespace
{
// One lace size at pos: runs of 255 plus a final byte; false when the data ends inside it.
bool ReadLaceSize(const uint8_t* data, size_t size, size_t& pos, size_t& value)
{
    value = 0;
    while (pos < size)
    {
        const uint8_t byte = data[pos++];
        value += byte;
        if (byte != 255)
            return true;
    }
    return false;
}
} // namespace

bool SplitXiphLacedHeaders(const uint8_t* data, size_t size, XiphLacedPacket (&packets)[3])
{
    if (data == nullptr || size == 0 || data[0] != 2)
        return false;
    size_t pos = 1;
    size_t first = 0, second = 0;
    if (!ReadLaceSize(data, size, pos, first) || !ReadLaceSize(data, size, pos, second))
        return false;
    // Compared one at a time against what is left, so no sum can wrap.
    const size_t left = size - pos;
    if (first > left || second > left - first)
        return false;
    packets[0] = {data + pos, first};
    packets[1] = {data + pos + first, second};
    packets[2] = {data + pos + first + second, left - first - second};
    return true;
}
