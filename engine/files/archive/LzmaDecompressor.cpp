#include "engine/files/archive/LzmaDecompressor.h"

#include <algorithm>
#include <cstdint>
#include <lzma.h>
#include "engine/core/memory/Memory.h"

namespace
{
constexpr uint64_t kLzmaDecoderOverhead = 1 << 20;       // probability tables and state (lc + lp <= 4)
constexpr uint64_t kLzmaMaxDictionarySize = 64u << 20;   // the largest preset's

void* LzmaAllocate(void*, size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    return MallocWithLabel(count * size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void LzmaRelease(void*, void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, kMemFile);
}

const lzma_allocator LzmaAllocator = {LzmaAllocate, LzmaRelease, nullptr};

// The decoder state of one stream.
struct LzmaStreamState
{
    lzma_stream stream;
    uint64_t uncompressedSize;
    bool initialized;
};

void ResetStream(LzmaStreamState& state, uint64_t uncompressedSize)
{
    state.stream = LZMA_STREAM_INIT;
    state.stream.allocator = &LzmaAllocator;
    state.uncompressedSize = uncompressedSize;
    state.initialized = false;
}

uint64_t DictionaryCap(uint64_t uncompressedSize)
{
    return std::clamp<uint64_t>(uncompressedSize, LZMA_DICT_SIZE_MIN, kLzmaMaxDictionarySize);
}

// Reads the properties and sets up the decoder for a stream of uncompressedSize bytes; the
// decoder is refused when it would need more than LzmaMemoryLimit. When the size is exact, the
// decoder stops there and checks that the stream ends there too (with or without an end mark);
// otherwise it is a capacity and only an end mark ends the stream. (This also does the
// probability reset that a separate initialisation step would do.)
bool LzmaDec_Allocate(lzma_stream& stream, const uint8_t* properties, uint64_t uncompressedSize, bool sizeIsExact)
{
    uint32_t modes = properties[0];
    if (modes >= 9 * 5 * 5)
        return false;
    lzma_options_lzma options{};
    options.lc = modes % 9;
    modes /= 9;
    options.lp = modes % 5;
    options.pb = modes / 5;
    const uint32_t dictionary = uint32_t(properties[1]) | uint32_t(properties[2]) << 8 | uint32_t(properties[3]) << 16 | uint32_t(properties[4]) << 24;
    options.dict_size = uint32_t(std::min<uint64_t>(std::max<uint32_t>(dictionary, LZMA_DICT_SIZE_MIN), DictionaryCap(uncompressedSize)));

    if (sizeIsExact)
    {
        options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        lzma_set_ext_size(options, uncompressedSize);
    }
    lzma_filter filters[2] = {{sizeIsExact ? LZMA_FILTER_LZMA1EXT : LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    const uint64_t usage = lzma_raw_decoder_memusage(filters);
    if (usage == UINT64_MAX || usage > LzmaMemoryLimit(uncompressedSize))
        return false;
    return lzma_raw_decoder(&stream, filters) == LZMA_OK;
}

enum LzmaStatus
{
    kLzmaError,
    kLzmaGoingOn,
    kLzmaFinished,   // an end mark, or the exact size reached where the stream ends
};

LzmaStatus LzmaDec_DecodeToBuf(lzma_stream& stream, uint8_t* output, uint64_t outputSize, const uint8_t* input, uint64_t inputSize, uint64_t& consumed, uint64_t& produced)
{
    stream.next_in = input;
    stream.avail_in = size_t(inputSize);
    stream.next_out = output;
    stream.avail_out = size_t(outputSize);
    const lzma_ret result = lzma_code(&stream, LZMA_RUN);
    consumed = inputSize - stream.avail_in;
    produced = outputSize - stream.avail_out;
    if (result == LZMA_STREAM_END)
        return kLzmaFinished;
    // No progress possible is not an error: the caller sees nothing consumed or produced.
    return result == LZMA_OK || result == LZMA_BUF_ERROR ? kLzmaGoingOn : kLzmaError;
}

// Safe on a stream that was never set up, or whose set-up failed half-way.
void LzmaDec_Free(lzma_stream& stream)
{
    lzma_end(&stream);
}

// Decodes until the output is full or the end mark is seen; running out of input first fails.
bool LzmaDecode(uint8_t* destination, uint64_t& destinationSize, const uint8_t* source, uint64_t& sourceSize, const uint8_t* properties)
{
    LzmaStreamState state;
    ResetStream(state, destinationSize);
    if (!LzmaDec_Allocate(state.stream, properties, destinationSize, false))
    {
        LzmaDec_Free(state.stream);
        return false;
    }
    uint64_t consumed = 0;
    uint64_t produced = 0;
    LzmaStatus status = kLzmaGoingOn;
    while (produced < destinationSize)
    {
        uint64_t used = 0;
        uint64_t made = 0;
        status = LzmaDec_DecodeToBuf(state.stream, destination + produced, destinationSize - produced, source + consumed, sourceSize - consumed, used, made);
        consumed += used;
        produced += made;
        if (status != kLzmaGoingOn || (used == 0 && made == 0))
            break;
    }
    LzmaDec_Free(state.stream);
    const bool full = produced == destinationSize;
    sourceSize = consumed;
    destinationSize = produced;
    // Input that runs out before the output is full or an end mark is seen is a truncated block.
    return status != kLzmaError && (full || status == kLzmaFinished);
}
}

uint64_t LzmaMemoryLimit(uint64_t uncompressedSize)
{
    return DictionaryCap(uncompressedSize) + kLzmaDecoderOverhead;
}

bool LzmaDecompressor::Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) const
{
    if (sourceSize < kLzmaPropertiesSize)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    uint64_t dataSize = sourceSize - kLzmaPropertiesSize;
    if (!LzmaDecode(static_cast<uint8_t*>(destination), destinationSize, bytes + kLzmaPropertiesSize, dataSize, bytes))
        return false;
    sourceSize = dataSize + kLzmaPropertiesSize;
    return true;
}

bool LzmaDecompressor::CreateStream(void*& context, uint64_t uncompressedSize) const
{
    LzmaStreamState* state = static_cast<LzmaStreamState*>(context);
    if (state == nullptr)
    {
        state = REDER_NEW(LzmaStreamState, kMemFile)();
        context = state;
    }
    else
        LzmaDec_Free(state->stream);
    ResetStream(*state, uncompressedSize);
    return true;
}

void LzmaDecompressor::DestroyStream(void* context) const
{
    LzmaStreamState* state = static_cast<LzmaStreamState*>(context);
    if (state == nullptr)
        return;
    LzmaDec_Free(state->stream);
    REDER_DELETE(state, kMemFile);
}

bool LzmaDecompressor::DecompressStream(void* context, const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize, bool finish) const
{
    LzmaStreamState* state = static_cast<LzmaStreamState*>(context);
    if (state == nullptr)
        return false;
    const uint8_t* input = static_cast<const uint8_t*>(source);
    const uint64_t available = input != nullptr ? sourceSize : 0;
    uint64_t consumed = 0;
    if (!state->initialized)
    {
        if (available < kLzmaPropertiesSize || !LzmaDec_Allocate(state->stream, input, state->uncompressedSize, true))
            return false;
        state->initialized = true;
        consumed = kLzmaPropertiesSize;
    }
    uint8_t* output = static_cast<uint8_t*>(destination);
    const uint64_t wanted = destinationSize;
    uint64_t produced = 0;
    LzmaStatus status = kLzmaGoingOn;
    while (produced < wanted)
    {
        uint64_t used = 0;
        uint64_t made = 0;
        status = LzmaDec_DecodeToBuf(state->stream, output + produced, wanted - produced, input + consumed, available - consumed, used, made);
        if (status == kLzmaError)
            return false;
        consumed += used;
        produced += made;
        if (status == kLzmaFinished || (used == 0 && made == 0))
            break;
    }
    // The caller gave the last of the input for the last of the output: a stream that needs more
    // input, or whose output ends before the stream does, is truncated or overlong.
    if (finish && status != kLzmaFinished)
        return false;
    sourceSize = consumed;
    destinationSize = produced;
    return true;
}
