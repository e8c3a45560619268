#include "api/core/ManagedStreamHelpers.h"

#include <cstring>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine
{
namespace
{
void CheckStreamResultAddress(void* returnValueAddress)
{
    if (returnValueAddress == nullptr)
        ThrowNew<System::ArgumentException>(Str("Return value address cannot be 0."), Str("returnValueAddress"));
}
} // namespace

void ManagedStreamHelpers::ValidateStream(Ref<System::IO::Stream> stream)
{
    if (!stream)
        ThrowNew<System::ArgumentNullException>(Str("stream"), Str("Stream reference is null"));
    if (!stream->get_CanRead())
        ThrowNew<System::ArgumentException>(Str("Stream does not support reading."), Str("stream"));
    if (!stream->get_CanSeek())
        ThrowNew<System::ArgumentException>(Str("Stream does not support seeking."), Str("stream"));
}

void ManagedStreamHelpers::ManagedStreamRead(Ref<System::Array<uint8_t>> buffer, int32_t offset, int32_t count, Ref<System::IO::Stream> stream,
                                             void* returnValueAddress)
{
    CheckStreamResultAddress(returnValueAddress);
    ValidateStream(stream);
    const int32_t read = stream->Read(buffer, offset, count);
    // The engine sizes its copy by this number, so a stream that claims more than it was asked
    // for fails the read instead.
    if (read < 0 || read > count)
        ThrowNew<System::IO::IOException>(Str("The stream returned a read count outside the requested range."));
    std::memcpy(returnValueAddress, &read, sizeof(read));
}

void ManagedStreamHelpers::ManagedStreamSeek(int64_t offset, uint32_t origin, Ref<System::IO::Stream> stream, void* returnValueAddress)
{
    CheckStreamResultAddress(returnValueAddress);
    ValidateStream(stream);
    const int64_t position = stream->Seek(offset, static_cast<System::IO::SeekOrigin>(origin));
    std::memcpy(returnValueAddress, &position, sizeof(position));
}

void ManagedStreamHelpers::ManagedStreamLength(Ref<System::IO::Stream> stream, void* returnValueAddress)
{
    CheckStreamResultAddress(returnValueAddress);
    ValidateStream(stream);
    const int64_t length = stream->get_Length();
    std::memcpy(returnValueAddress, &length, sizeof(length));
}

REDER_CLASS_BEGIN(ManagedStreamHelpers, "RederEngine", "ManagedStreamHelpers")
    REDER_METHOD(ValidateStream);
    REDER_METHOD(ManagedStreamRead);
    REDER_METHOD(ManagedStreamSeek);
    REDER_METHOD(ManagedStreamLength);
REDER_CLASS_END()
} // namespace RederEngine
