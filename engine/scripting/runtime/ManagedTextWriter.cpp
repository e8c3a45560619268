#include "engine/scripting/runtime/ManagedTextWriter.h"

#include <cstdio>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace System::IO
{
void TextWriter::Write(char16_t)
{
}

void TextWriter::Write(Ref<String> value)
{
    if (value.Get() == nullptr)
        return;
    const int32_t length = value->get_Length();
    for (int32_t i = 0; i < length; ++i)
        Write(value->get_Chars(i));
}

void TextWriter::Write(Ref<Array<char16_t>> buffer, int32_t index, int32_t count)
{
    if (buffer.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("buffer"));
    if (index < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("index"));
    if (count < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("count"));
    if (index > buffer->get_Length() - count)
        ThrowNew<ArgumentException>(Str("Offset and length were out of bounds for the array or count is greater than the number of elements from index to the end of the source collection."));
    // As one string, so a writer that takes whole strings keeps surrogate pairs together.
    Write(String::FromUtf16(reinterpret_cast<const char16_t*>(buffer->begin()) + index, count));
}

// One range write of the text and the line feed, so a writer that prints per write prints the
// line at once.
void TextWriter::WriteLine(Ref<String> value)
{
    const int32_t length = value.Get() != nullptr ? value->get_Length() : 0;
    Ref<Array<char16_t>> line = Array<char16_t>::New(length + 1);
    for (int32_t i = 0; i < length; ++i)
        (*line)[i] = value->get_Chars(i);
    (*line)[length] = u'\n';
    Write(line, 0, length + 1);
}

void TextWriter::WriteLine()
{
    WriteLine(Ref<String>());
}

REDER_CLASS_BEGIN(TextWriter, "System.IO", "TextWriter")
    d.Flags(kTypeAttributeAbstract | kTypeAttributeSerializable);
    REDER_METHOD_SIGNATURE(Write, void(char16_t));
    REDER_METHOD_SIGNATURE(Write, void(Ref<String>));
    REDER_METHOD_SIGNATURE(Write, void(Ref<Array<char16_t>>, int32_t, int32_t));
    REDER_METHOD_SIGNATURE(WriteLine, void(Ref<String>));
    REDER_METHOD_SIGNATURE(WriteLine, void());
REDER_CLASS_END()

void StandardOutputWriter::Write(char16_t value)
{
    Write(String::FromUtf16(&value, 1));
}

void StandardOutputWriter::Write(Ref<String> value)
{
    if (value.Get() == nullptr)
        return;
    const std::string text = value->ToUtf8();
    std::fwrite(text.data(), 1, text.size(), stdout);
}

REDER_CLASS_BEGIN(StandardOutputWriter, "System.IO", "StandardOutputWriter")
    d.Flags(kTypeAttributeSealed);
REDER_CLASS_END()
} // namespace System::IO

namespace System
{
Ref<IO::TextWriter> Console::get_Out()
{
    Ref<IO::TextWriter>& out = StaticsOf<Console>().out;
    if (out.Get() == nullptr)
        out = New<IO::StandardOutputWriter>();
    return out;
}

void Console::SetOut(Ref<IO::TextWriter> newOut)
{
    if (newOut.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("newOut"));
    StaticsOf<Console>().out = newOut;
}

void Console::Write(Ref<String> value)
{
    get_Out()->Write(value);
}

void Console::WriteLine(Ref<String> value)
{
    get_Out()->WriteLine(value);
}

REDER_CLASS_BEGIN(Console, "System", "Console")
    d.Flags(kTypeAttributeAbstract | kTypeAttributeSealed);
    REDER_STATICS();
    REDER_STATIC_FIELD(out);
    REDER_METHOD(get_Out);
    REDER_METHOD(SetOut);
    REDER_METHOD(Write);
    REDER_METHOD(WriteLine);
REDER_CLASS_END()
} // namespace System
