#include "api/core/RederLogWriter.h"

#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngine
{
void RederLogWriter::InstallAsConsoleOutput()
{
    System::Console::SetOut(New<RederLogWriter>());
}

void RederLogWriter::WriteToEngineLog(Ref<System::String> s)
{
    if (s.Get() != nullptr)
        WriteStringToRederLogImpl(s);
}

void RederLogWriter::WriteStringToRederLogImpl(Ref<System::String> s)
{
    InternalCall<icall::RederLogWriter_WriteStringToRederLogImpl>()({s.Get()});
}

void RederLogWriter::Write(char16_t value)
{
    WriteToEngineLog(System::String::FromUtf16(&value, 1));
}

void RederLogWriter::Write(Ref<System::String> s)
{
    WriteToEngineLog(s);
}

void RederLogWriter::Write(Ref<System::Array<char16_t>> buffer, int32_t index, int32_t count)
{
    if (buffer.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("value"));
    if (index < 0 || count < 0 || index > buffer->get_Length() - count)
        ThrowNew<System::ArgumentOutOfRangeException>(Str(index < 0 ? "startIndex" : "length"));
    WriteStringToRederLogImpl(System::String::FromUtf16(reinterpret_cast<const char16_t*>(buffer->begin()) + index, count));
}

void ClassLibraryInitializer::Init()
{
    RederLogWriter::InstallAsConsoleOutput();
}

REDER_CLASS_BEGIN(RederLogWriter, "RederEngine", "RederLogWriter")
    d.Flags(kTypeAttributeSealed);
    REDER_METHOD(InstallAsConsoleOutput);
    REDER_METHOD(WriteToEngineLog);
    REDER_METHOD(WriteStringToRederLogImpl);
    REDER_METHOD_SIGNATURE(Write, void(char16_t));
    REDER_METHOD_SIGNATURE(Write, void(Ref<System::String>));
    REDER_METHOD_SIGNATURE(Write, void(Ref<System::Array<char16_t>>, int32_t, int32_t));
    REDER_INTERNAL_CALL_SITE(icall::RederLogWriter_WriteStringToRederLogImpl);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ClassLibraryInitializer, "RederEngine", "ClassLibraryInitializer")
    d.Flags(kTypeAttributeAbstract | kTypeAttributeSealed);
    REDER_METHOD(Init);
REDER_CLASS_END()
} // namespace RederEngine
