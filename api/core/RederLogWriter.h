// RederEngine.RederLogWriter: the text writer whose every write is one console print of the
// engine log. It stands where managed console output goes; the runtime's console has no
// replaceable writer yet, so InstallAsConsoleOutput waits for it.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine
{
class RederLogWriter final : public System::Object
{
    REDER_CLASS(RederLogWriter, System::Object);

    // Nothing for null.
    static void WriteToEngineLog(Ref<System::String> s);
    static void WriteStringToRederLogImpl(Ref<System::String> s);
    void Write(char16_t value);
    void Write(Ref<System::String> s);
    // System.ArgumentNullException for a null buffer, System.ArgumentOutOfRangeException for a
    // range outside it.
    void Write(Ref<System::Array<char16_t>> buffer, int32_t index, int32_t count);
};
} // namespace RederEngine
