// The seen-hints record's stored form: what one store writes another reads back, and a record
// whose count runs past its bytes is refused rather than read as garbage.
#include <gtest/gtest.h>
#include <vector>
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "game/session/progress/SeenHintsStore.h"

namespace
{
Ref<System::Array<uint8_t>> Written(std::vector<int32_t> words)
{
    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
    Ref<System::IO::BinaryWriter> writer = New<System::IO::BinaryWriter>(stream);
    for (int32_t word : words)
        writer->Write(word);
    return stream->ToArray();
}

TEST(SeenHintsStore, TheKindsReadBackInOrder)
{
    Ref<SeenHintsStore> store = New<SeenHintsStore>();
    Ref<SeenHints> record = SeenHints::Make();
    for (int32_t kind : {6, 2, 9})
        record->Add(kind);
    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
    store->WriteValue(record, stream);
    Ref<SeenHints> read = store->ReadValue(New<System::IO::MemoryStream>(stream->ToArray()));
    ASSERT_EQ(read->kinds->get_Count(), 3);
    EXPECT_EQ((*read->kinds)[0], 6);
    EXPECT_EQ((*read->kinds)[2], 9);
    EXPECT_EQ(store->ReadValue(New<System::IO::MemoryStream>(Written({0})))->kinds->get_Count(), 0) << "an empty record";
}

TEST(SeenHintsStore, ACountPastTheBytesOrBelowZeroIsRefused)
{
    Ref<SeenHintsStore> store = New<SeenHintsStore>();
    for (const std::vector<int32_t>& words : {std::vector<int32_t>{3, 1, 2}, std::vector<int32_t>{-1}, std::vector<int32_t>{2147483647, 4}})
    {
        SCOPED_TRACE(words[0]);
        EXPECT_THROW(store->ReadValue(New<System::IO::MemoryStream>(Written(words))), ThrownException);
    }
    EXPECT_THROW(store->ReadValue(New<System::IO::MemoryStream>(System::Array<uint8_t>::New(2))), ThrownException) << "no whole count";
}
} // namespace
