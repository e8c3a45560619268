// RederEngine.ManagedStreamHelpers: how the engine reads a stream that a script handed it (an
// asset bundle loaded from a stream). Results go to an address the engine passes; a read result
// outside 0..count raises rather than let the engine take a length past its buffer.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedStreams.h"

namespace RederEngine
{
class ManagedStreamHelpers final : public System::Object
{
    REDER_CLASS(ManagedStreamHelpers, System::Object);
    // ArgumentNullException for null; ArgumentException when it cannot read or cannot seek.
    static void ValidateStream(Ref<System::IO::Stream> stream);
    static void ManagedStreamRead(Ref<System::Array<uint8_t>> buffer, int32_t offset, int32_t count, Ref<System::IO::Stream> stream, void* returnValueAddress);
    static void ManagedStreamSeek(int64_t offset, uint32_t origin, Ref<System::IO::Stream> stream, void* returnValueAddress);
    static void ManagedStreamLength(Ref<System::IO::Stream> stream, void* returnValueAddress);
};
} // namespace RederEngine
