#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedConvert.h"
#include "engine/scripting/runtime/ManagedDeflateStream.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace
{
using namespace System::IO;

Ref<System::Array<uint8_t>> StreamBytesOf(const std::vector<uint8_t>& bytes)
{
    Ref<System::Array<uint8_t>> array = System::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->begin());
    return array;
}

std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& data)
{
    z_stream deflater{};
    deflateInit2(&deflater, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&deflater, data.size()));
    deflater.next_in = const_cast<uint8_t*>(data.data());
    deflater.avail_in = static_cast<uInt>(data.size());
    deflater.next_out = out.data();
    deflater.avail_out = static_cast<uInt>(out.size());
    deflate(&deflater, Z_FINISH);
    out.resize(deflater.total_out);
    deflateEnd(&deflater);
    return out;
}

TEST(ManagedStreamsTest, BinaryWriterAndReaderRoundTripWithSevenBitLengths)
{
    Ref<MemoryStream> memory = New<MemoryStream>();
    Ref<BinaryWriter> writer = New<BinaryWriter>(memory);
    writer->Write(int32_t{-2});
    writer->Write(2.5);
    writer->Write(true);
    writer->Write(Str(std::string(200, 'x').c_str()));
    writer->Write(Str("h\xC3\xA9"));
    Ref<System::Array<uint8_t>> bytes = memory->ToArray();
    EXPECT_EQ(bytes->begin()[13], 0xC8); // 200 in two 7-bit groups
    EXPECT_EQ(bytes->begin()[14], 0x01);

    memory->set_Position(0);
    Ref<BinaryReader> reader = New<BinaryReader>(memory);
    EXPECT_EQ(reader->ReadInt32(), -2);
    EXPECT_EQ(reader->ReadDouble(), 2.5);
    EXPECT_TRUE(reader->ReadBoolean());
    EXPECT_EQ(reader->ReadString()->get_Length(), 200);
    EXPECT_EQ(reader->ReadString()->ToUtf8(), "h\xC3\xA9");
    EXPECT_THROW(reader->ReadByte(), ThrownException);
}

TEST(ManagedStreamsTest, Base64MatchesTheStandardVectors)
{
    const char* vectors[][2] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& vector : vectors)
    {
        const std::string plain = vector[0];
        Ref<System::Array<uint8_t>> bytes = StreamBytesOf(std::vector<uint8_t>(plain.begin(), plain.end()));
        EXPECT_EQ(System::Convert::ToBase64String(bytes)->ToUtf8(), vector[1]);
        Ref<System::Array<uint8_t>> back = System::Convert::FromBase64String(Str(vector[1]));
        EXPECT_EQ(std::string(back->begin(), back->end()), plain);
    }
    EXPECT_THROW(System::Convert::FromBase64String(Str("Zm9")), ThrownException);
    EXPECT_THROW(System::Convert::FromBase64String(Str("Zm*v")), ThrownException);
}

TEST(ManagedStreamsTest, DeflateStreamInflatesRawDataAndRefusesCorruptData)
{
    std::vector<uint8_t> data(100000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>((i * 7) % 251);
    Ref<Compression::DeflateStream> inflate = New<Compression::DeflateStream>(New<MemoryStream>(StreamBytesOf(RawDeflate(data))), Compression::CompressionMode::Decompress);
    Ref<MemoryStream> out = New<MemoryStream>();
    inflate->CopyTo(out);
    Ref<System::Array<uint8_t>> inflated = out->ToArray();
    EXPECT_EQ(std::vector<uint8_t>(inflated->begin(), inflated->end()), data);
    EXPECT_THROW(inflate->Write(inflated, 0, 1), ThrownException);

    std::vector<uint8_t> truncated = RawDeflate(data);
    truncated.resize(truncated.size() / 2);
    Ref<Compression::DeflateStream> broken = New<Compression::DeflateStream>(New<MemoryStream>(StreamBytesOf(truncated)), Compression::CompressionMode::Decompress);
    EXPECT_THROW(broken->CopyTo(New<MemoryStream>()), ThrownException);
    EXPECT_THROW(New<Compression::DeflateStream>(New<MemoryStream>(), Compression::CompressionMode::Compress), ThrownException);
}

TEST(ManagedStreamsTest, FilesOnlyUnderAllowedFoldersEvenThroughLinks)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("managed-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "allowed");
    std::filesystem::create_directories(root / "secret");
    std::filesystem::create_directory_symlink(root / "secret", root / "allowed" / "link");
    RuntimeAllowFileFolder((root / "allowed").string());

    const std::string inside = (root / "allowed" / "a.bin").string();
    File::WriteAllBytes(Str(inside.c_str()), StreamBytesOf({1, 2, 3}));
    EXPECT_EQ(File::ReadAllBytes(Str(inside.c_str()))->get_Length(), 3);
    EXPECT_TRUE(File::Exists(Str(inside.c_str())));
    for (const std::filesystem::path& outside : {root / "secret" / "b.bin", root / "allowed" / "link" / "b.bin", root / "allowed" / ".." / "secret" / "b.bin", root / "allowed-not" / "b.bin"})
        EXPECT_THROW(File::WriteAllBytes(Str(outside.string().c_str()), StreamBytesOf({1})), ThrownException) << outside;
    EXPECT_FALSE(std::filesystem::exists(root / "secret" / "b.bin"));
    EXPECT_FALSE(File::Exists(Str((root / "secret").string().c_str())));
    EXPECT_THROW(New<FileStream>(Str((root / "allowed" / "none.bin").string().c_str()), FileMode::Open), ThrownException);

    RuntimeClearAllowedFileFolders();
    std::filesystem::remove_all(root);
}
TEST(ManagedStreamsTest, FileMovesListingsAndUtcTimes)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("managed-file-times-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    RuntimeAllowFileFolder(root.string());
    const Ref<System::String> folder = Str(root.string().c_str());
    const Ref<System::String> a = Path::Combine(folder, Str("a")), b = Path::Combine(folder, Str("b")), dotted = Path::Combine(folder, Str(".b.tmp"));

    File::WriteAllBytes(a, StreamBytesOf({1}));
    File::WriteAllBytes(dotted, StreamBytesOf({2, 2}));
    Ref<FileStream> flushed = New<FileStream>(dotted, FileMode::Open, FileAccess::Write);
    flushed->Flush(true);
    flushed->Close();
    // Dates before 1970 and sub-second parts survive.
    for (const System::DateTime time : {System::DateTime(2020, 1, 1, 10, 0, 4, 250, System::DateTimeKind::Utc), System::DateTime(1969, 12, 31, 23, 59, 59, 500, System::DateTimeKind::Utc)})
    {
        File::SetLastWriteTimeUtc(dotted, time);
        EXPECT_EQ(File::GetLastWriteTimeUtc(dotted).get_Ticks(), time.get_Ticks());
        EXPECT_EQ(File::GetLastWriteTimeUtc(dotted).get_Kind(), System::DateTimeKind::Utc);
    }
    File::Move(dotted, b, false);
    EXPECT_EQ(File::GetLastWriteTimeUtc(b).get_Second(), 59);
    EXPECT_THROW(File::Move(a, b, false), ThrownException);
    File::Move(b, a, true);
    EXPECT_EQ(File::ReadAllBytes(a)->get_Length(), 2);
    EXPECT_THROW(File::Move(b, a, true), ThrownException);
    EXPECT_THROW(File::GetLastWriteTimeUtc(b), ThrownException);

    std::filesystem::create_directories(root / "sub");
    File::WriteAllBytes(Path::Combine(folder, Str(".hidden")), StreamBytesOf({}));
    Ref<System::Array<System::String>> files = Directory::GetFiles(folder);
    ASSERT_EQ(files->get_Length(), 2); // the sub-folder is not listed
    EXPECT_EQ(Path::GetFileName((*files)[0])->ToUtf8(), ".hidden");
    EXPECT_EQ((*files)[1]->ToUtf8(), a->ToUtf8());
    EXPECT_THROW(Directory::GetFiles(Path::Combine(folder, Str("none"))), ThrownException);
    EXPECT_EQ(Path::GetFileName(Str("name"))->ToUtf8(), "name");

    RuntimeClearAllowedFileFolders();
    std::filesystem::remove_all(root);
}
} // namespace
