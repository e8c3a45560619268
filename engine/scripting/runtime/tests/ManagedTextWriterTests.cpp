// The text writer's fallbacks to its one-character write, and the console's replaceable writer.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedTextWriter.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using namespace RuntimeTests;

namespace
{
class ManagedTextWriters : public testing::Test
{
protected:
    void SetUp() override { EnsureTestAssembly(); }
    void TearDown() override { StaticsOf<System::Console>().out = Ref<System::IO::TextWriter>(); }

    static std::string Recorded(const Ref<CharRecorder>& writer)
    {
        return writer->text.Get() != nullptr ? writer->text->ToString()->ToUtf8() : std::string();
    }
};

TEST_F(ManagedTextWriters, StringAndRangeWritesGoThroughTheCharacterWrite)
{
    Ref<CharRecorder> writer = New<CharRecorder>();
    writer->Write(Str("abc"));
    writer->Write(Ref<System::String>());
    Ref<System::Array<char16_t>> buffer = System::Array<char16_t>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*buffer)[i] = char16_t(u'w' + i);
    writer->Write(buffer, 1, 2);
    writer->WriteLine(Str("!"));

    EXPECT_EQ("abcxy!\n", Recorded(writer));
    EXPECT_EQ(7, writer->writes);
}

TEST_F(ManagedTextWriters, ARangeOutsideTheBufferWritesNothing)
{
    Ref<CharRecorder> writer = New<CharRecorder>();
    Ref<System::Array<char16_t>> buffer = System::Array<char16_t>::New(4);
    struct Range
    {
        int32_t index, count;
    };
    for (Range range : {Range{-1, 1}, Range{0, -1}, Range{3, 2}, Range{5, 0}})
        EXPECT_THROW(writer->Write(buffer, range.index, range.count), ThrownException) << range.index << ", " << range.count;
    EXPECT_THROW(writer->Write(Ref<System::Array<char16_t>>(), 0, 0), ThrownException);
    EXPECT_EQ(0, writer->writes);
}

TEST_F(ManagedTextWriters, TheConsoleWritesThroughTheWriterItWasGiven)
{
    EXPECT_NE(nullptr, System::Console::get_Out().Get()) << "standard output until replaced";
    Ref<CharRecorder> writer = New<CharRecorder>();
    System::Console::SetOut(writer);
    System::Console::Write(Str("a"));
    System::Console::WriteLine(Str("b"));

    EXPECT_EQ("ab\n", Recorded(writer));
    try
    {
        System::Console::SetOut(Ref<System::IO::TextWriter>());
        FAIL() << "a null writer is refused";
    }
    catch (const ThrownException& thrown)
    {
        Ref<System::ArgumentNullException> e = thrown.As<System::ArgumentNullException>();
        ASSERT_NE(nullptr, e.Get());
        EXPECT_EQ("newOut", e->get_ParamName()->ToUtf8());
    }
    EXPECT_EQ(writer.Get(), System::Console::get_Out().Get());
}

} // namespace
