// System.IO.TextWriter and System.Console: the text sink that managed console output goes through.
// A writer needs only its one-character write: the range write falls back to the string write and
// that to the character write, so a writer that overrides either keeps its own granularity. The
// console writes to the process's standard output until managed code replaces its writer with
// SetOut.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace System::IO
{
class TextWriter : public Object
{
    REDER_CLASS(TextWriter, Object);

    // Does nothing: writers override it.
    virtual void Write(char16_t value);
    // Every character through Write(char); nothing for null.
    virtual void Write(Ref<String> value);
    // The range as one string write. System.ArgumentNullException for a null buffer,
    // System.ArgumentOutOfRangeException or System.ArgumentException for a range outside it.
    virtual void Write(Ref<Array<char16_t>> buffer, int32_t index, int32_t count);
    // The text and the line feed in one range write.
    virtual void WriteLine(Ref<String> value);
    void WriteLine();
};

// The console's first writer: UTF-8 to the process's standard output.
class StandardOutputWriter final : public TextWriter
{
    REDER_CLASS(StandardOutputWriter, TextWriter);

    using TextWriter::Write;
    void Write(char16_t value) override;
    void Write(Ref<String> value) override;
};
} // namespace System::IO

namespace System
{
class Console : public Object
{
    REDER_CLASS(Console, Object);

    struct Statics
    {
        Ref<IO::TextWriter> out;
    };

    // The standard output's writer until SetOut replaces it.
    static Ref<IO::TextWriter> get_Out();
    // System.ArgumentNullException for "newOut" when null.
    static void SetOut(Ref<IO::TextWriter> newOut);
    static void Write(Ref<String> value);
    static void WriteLine(Ref<String> value);
};
} // namespace System
