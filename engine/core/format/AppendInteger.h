// Decimal text of 32-bit integers appended to a buffered text writer.
#pragma once
#include <cstdint>

class ChunkedTextBuffer;

void AppendInt(ChunkedTextBuffer& writer, int32_t value);     // "%i"
void AppendUInt(ChunkedTextBuffer& writer, uint32_t value);   // "%u"
