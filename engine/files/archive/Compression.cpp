#include "engine/files/archive/Compression.h"

#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/archive/Lz4Compression.h"
#include "engine/files/archive/LzmaDecompressor.h"

ICompressor* CreateCompressor(int type, MemLabelId label)
{
    if (type == kCompressionNone)
        return nullptr;
    if (type == kCompressionLz4)
        return REDER_NEW(Lz4Compressor, label)();
    ErrorString(FormatString("Compressing this format (%d) is not supported on this platform.", type).c_str());
    return nullptr;
}

IDecompressor* CreateDecompressor(int type, MemLabelId label)
{
    switch (type)
    {
        case kCompressionNone:
            return nullptr;
        case kCompressionLzma:
            return REDER_NEW(LzmaDecompressor, label)();
        case kCompressionLz4:
        case kCompressionLz4Alternate:
            return REDER_NEW(Lz4Decompressor, label)();
        default:
            ErrorString(FormatString("Decompressing this format (%d) is not supported on this platform.", type).c_str());
            return nullptr;
    }
}
