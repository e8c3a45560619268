// RederEngine.RederLogWriter: the text writer whose every write is one console print of the
// engine log. Installed as the console's output at start-up, it is where managed console output
// goes. RederEngine.ClassLibraryInitializer is the start-up entry that installs it.
#pragma once
#include "engine/scripting/runtime/ManagedTextWriter.h"

namespace RederEngine
{
class RederLogWriter final : public System::IO::TextWriter
{
    REDER_CLASS(RederLogWriter, System::IO::TextWriter);

    static void InstallAsConsoleOutput();
    // Nothing for null.
    static void WriteToEngineLog(Ref<System::String> s);
    static void WriteStringToRederLogImpl(Ref<System::String> s);
    void Write(char16_t value) override;
    void Write(Ref<System::String> s) override;
    // System.ArgumentNullException for a null buffer, System.ArgumentOutOfRangeException for a
    // range outside it.
    void Write(Ref<System::Array<char16_t>> buffer, int32_t index, int32_t count) override;
};

class ClassLibraryInitializer final : public System::Object
{
    REDER_CLASS(ClassLibraryInitializer, System::Object);

    // Called by the engine by name once the assemblies are loaded.
    static void Init();
};
} // namespace RederEngine
