#include "engine/core/format/AppendInteger.h"

#include "engine/core/text/ChunkedTextBuffer.h"

namespace
{
// Writes the digits backwards from the end of the buffer; returns where they start.
char* DecimalText(uint32_t magnitude, char* end)
{
    char* p = end;
    do
    {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return p;
}
}

void AppendInt(ChunkedTextBuffer& writer, int32_t value)
{
    char text[11];
    char* end = text + sizeof(text);
    char* start = DecimalText(value < 0 ? 0u - uint32_t(value) : uint32_t(value), end);
    if (value < 0)
        *--start = '-';
    writer.Write(start, uint64_t(end - start));
}

void AppendUInt(ChunkedTextBuffer& writer, uint32_t value)
{
    char text[10];
    char* end = text + sizeof(text);
    char* start = DecimalText(value, end);
    writer.Write(start, uint64_t(end - start));
}
