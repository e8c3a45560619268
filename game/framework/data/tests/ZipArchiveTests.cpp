#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/data/ZipArchive.h"
#include "game/framework/data/ZipArchiveSet.h"
#include "game/tests/GameTestSupport.h"

namespace
{
struct ZipMemberRecord
{
    std::string name;
    std::vector<uint8_t> data;
    int32_t method = 0; // 0 stored, 8 deflated, anything else written as stored bytes
};

void PutZip16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void PutZip32(std::vector<uint8_t>& out, uint32_t value)
{
    PutZip16(out, value & 0xFFFF);
    PutZip16(out, value >> 16);
}

std::vector<uint8_t> DeflateRaw(const std::vector<uint8_t>& data)
{
    z_stream deflater{};
    deflateInit2(&deflater, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&deflater, data.size()) + 16);
    deflater.next_in = const_cast<uint8_t*>(data.data());
    deflater.avail_in = static_cast<uInt>(data.size());
    deflater.next_out = out.data();
    deflater.avail_out = static_cast<uInt>(out.size());
    deflate(&deflater, Z_FINISH);
    out.resize(deflater.total_out);
    deflateEnd(&deflater);
    return out;
}

// A small ZIP writer of our own; `recordedSize` overrides the uncompressed size in the directory.
std::vector<uint8_t> MakeZip(const std::vector<ZipMemberRecord>& members, size_t commentLength = 0, int64_t recordedSize = -1)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> directory;
    for (const ZipMemberRecord& member : members)
    {
        const std::vector<uint8_t> stored = member.method == 8 ? DeflateRaw(member.data) : member.data;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, member.data.data(), static_cast<uInt>(member.data.size())));
        const uint32_t size = recordedSize >= 0 ? static_cast<uint32_t>(recordedSize) : static_cast<uint32_t>(member.data.size());
        const uint32_t offset = static_cast<uint32_t>(out.size());
        PutZip32(out, 0x04034B50);
        PutZip16(out, 20);
        PutZip16(out, 0);
        PutZip16(out, member.method);
        PutZip32(out, 0);
        PutZip32(out, crc);
        PutZip32(out, static_cast<uint32_t>(stored.size()));
        PutZip32(out, size);
        PutZip16(out, static_cast<uint32_t>(member.name.size()));
        PutZip16(out, 0);
        out.insert(out.end(), member.name.begin(), member.name.end());
        out.insert(out.end(), stored.begin(), stored.end());

        PutZip32(directory, 0x02014B50);
        PutZip16(directory, 20);
        PutZip16(directory, 20);
        PutZip16(directory, 0);
        PutZip16(directory, member.method);
        PutZip32(directory, 0);
        PutZip32(directory, crc);
        PutZip32(directory, static_cast<uint32_t>(stored.size()));
        PutZip32(directory, size);
        PutZip16(directory, static_cast<uint32_t>(member.name.size()));
        PutZip16(directory, 0);
        PutZip16(directory, 0);
        PutZip16(directory, 0);
        PutZip16(directory, 0);
        PutZip32(directory, 0);
        PutZip32(directory, offset);
        directory.insert(directory.end(), member.name.begin(), member.name.end());
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    PutZip32(out, 0x06054B50);
    PutZip16(out, 0);
    PutZip16(out, 0);
    PutZip16(out, static_cast<uint32_t>(members.size()));
    PutZip16(out, static_cast<uint32_t>(members.size()));
    PutZip32(out, static_cast<uint32_t>(directory.size()));
    PutZip32(out, directoryOffset);
    PutZip16(out, static_cast<uint32_t>(commentLength));
    out.insert(out.end(), commentLength, 'c');
    return out;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class ZipArchiveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() / ("zip-archive-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        RuntimeAllowFileFolder(m_Folder.string());
    }
    void TearDown() override
    {
        RuntimeClearAllowedFileFolders();
        std::filesystem::remove_all(m_Folder);
    }

    Ref<System::String> Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path path = m_Folder / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Str(path.string().c_str());
    }

    std::string OpenFailure(const std::vector<uint8_t>& bytes)
    {
        try
        {
            New<ZipArchive>(Write("bad.zip", bytes));
        }
        catch (const ThrownException& thrown)
        {
            return thrown.GetException()->GetType()->get_Name()->ToUtf8() + ": " + thrown.GetException()->get_Message()->ToUtf8();
        }
        return "opened";
    }

    std::filesystem::path m_Folder;
};

std::vector<uint8_t> ReadAll(const Ref<System::IO::Stream>& stream, int32_t bufferSize = 64)
{
    Ref<System::Array<uint8_t>> buffer = System::Array<uint8_t>::New(bufferSize);
    std::vector<uint8_t> out;
    for (int32_t read; (read = stream->Read(buffer, 0, bufferSize)) > 0;)
        out.insert(out.end(), buffer->begin(), buffer->begin() + read);
    return out;
}

TEST_F(ZipArchiveTest, StoredAndDeflatedMembersReadBack)
{
    std::vector<uint8_t> big(20000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i % 13);
    Ref<ZipArchive> archive = New<ZipArchive>(Write("a.zip", MakeZip({{"ten.txt", Bytes("0123456789")}, {"big.bin", big, 8}}, 1000)));
    ASSERT_EQ(archive->get_Entries()->get_Count(), 2);

    Ref<ZipEntry> ten;
    for (const Ref<ZipEntry>& entry : *archive->get_Entries())
        if (entry->get_Name()->ToUtf8() == "ten.txt")
            ten = entry;
    Ref<System::IO::Stream> stream = ten->Open();
    Ref<System::Array<uint8_t>> buffer = System::Array<uint8_t>::New(64);
    EXPECT_EQ(stream->Read(buffer, 0, 64), 10);
    EXPECT_EQ(stream->Read(buffer, 0, 64), 0);
    stream->set_Position(0);
    std::string single;
    for (int32_t b; (b = stream->ReadByte()) >= 0;)
        single += static_cast<char>(b);
    EXPECT_EQ(single, "0123456789");
    EXPECT_EQ(stream->ReadByte(), -1);
    EXPECT_THROW(stream->Write(buffer, 0, 1), ThrownException);
    stream->Close();

    for (const Ref<ZipEntry>& entry : *archive->get_Entries())
    {
        if (entry->get_Name()->ToUtf8() == "big.bin")
        {
            EXPECT_EQ(ReadAll(entry->Open(), 1000), big);
        }
    }
}

TEST_F(ZipArchiveTest, PredicateKeepsMatchingNamesAndUnknownMethodsFailOnOpen)
{
    const std::vector<uint8_t> zip = MakeZip({{"a.png", Bytes("x")}, {"b.txt", Bytes("y")}, {"c.dat", Bytes("zz"), 12}});
    Ref<System::PredicateOf<System::String>> pngOnly = System::PredicateOf<System::String>::FromLambda([](Ref<System::String> name) { return name->EndsWith(Str(".png")); });
    EXPECT_EQ(New<ZipArchive>(Write("p.zip", zip), pngOnly)->get_Entries()->get_Count(), 1);
    Ref<System::PredicateOf<System::String>> none = System::PredicateOf<System::String>::FromLambda([](Ref<System::String>) { return false; });
    EXPECT_EQ(New<ZipArchive>(Write("p.zip", zip), none)->get_Entries()->get_Count(), 0);

    Ref<ZipArchive> all = New<ZipArchive>(Write("p.zip", zip));
    for (const Ref<ZipEntry>& entry : *all->get_Entries())
    {
        if (entry->method != 12)
            continue;
        try
        {
            entry->Open();
            ADD_FAILURE() << "method 12 opened";
        }
        catch (const ThrownException& thrown)
        {
            EXPECT_EQ(thrown.GetException()->get_Message()->ToUtf8(), "ZipEntry: unsupported compression method 12.");
        }
    }
}

TEST_F(ZipArchiveTest, StructuralFaultsAreRefusedWithIoErrors)
{
    const std::vector<uint8_t> good = MakeZip({{"m", Bytes("hello")}});
    std::vector<uint8_t> stub = Bytes("MZ-stub");
    stub.insert(stub.end(), good.begin(), good.end());
    EXPECT_EQ(OpenFailure(stub), "IOException: The file is not a ZIP archive.");
    EXPECT_EQ(OpenFailure(Bytes("PK\x03\x04")), "IOException: The ZIP archive has no end of central directory record.");
    EXPECT_EQ(OpenFailure(MakeZip({})).substr(0, 11), "IOException");

    std::vector<uint8_t> outside = good;
    outside[outside.size() - 6] = 0xF0; // the directory offset's low byte
    EXPECT_EQ(OpenFailure(outside), "IOException: The ZIP archive's central directory lies outside the file.");

    std::vector<uint8_t> hugeData = good;
    const size_t centralSizeField = 30 + 1 + 5 + 20; // the central header's compressed size
    hugeData[centralSizeField + 2] = 0x7F;
    EXPECT_EQ(OpenFailure(hugeData), "IOException: The ZIP archive has a member outside the file.");

    std::vector<uint8_t> badLocal = good;
    badLocal[30 + 1 + 5 + 42] = 7; // the local header offset
    EXPECT_EQ(OpenFailure(badLocal).substr(0, 11), "IOException");
}

TEST_F(ZipArchiveTest, InflatedMembersMustMatchSizeAndCrc)
{
    const std::vector<uint8_t> data(5000, 'a');
    auto readFailure = [this, &data](int64_t recordedSize) {
        Ref<ZipArchive> archive = New<ZipArchive>(Write("s.zip", MakeZip({{"m", data, 8}}, 0, recordedSize)));
        try
        {
            ReadAll((*archive->get_Entries())[0]->Open());
        }
        catch (const ThrownException& thrown)
        {
            return thrown.GetException()->get_Message()->ToUtf8();
        }
        return std::string("read");
    };
    EXPECT_EQ(readFailure(-1), "read");
    EXPECT_EQ(readFailure(4000), "A ZIP member inflates beyond its recorded size.");
    EXPECT_EQ(readFailure(6000), "A ZIP member is shorter than its recorded size.");
}

TEST_F(ZipArchiveTest, ArchiveSetMountsOnceAndRefusesSharedNames)
{
    Ref<ZipArchiveSet> set = New<ZipArchiveSet>();
    Ref<System::String> first = Write("one.zip", MakeZip({{"shared", Bytes("1")}, {"own", Bytes("2")}}));
    EXPECT_TRUE(set->Mount(first));
    EXPECT_FALSE(set->Mount(first));
    Ref<ZipEntry> entry;
    EXPECT_TRUE(set->TryGetEntry(Str("own"), entry));
    EXPECT_FALSE(set->TryGetEntry(Str("missing"), entry));
    Ref<System::String> second = Write("two.zip", MakeZip({{"shared", Bytes("3")}, {"extra", Bytes("4")}}));
    GameTests::TakeLogEntries();
    EXPECT_THROW(set->Mount(second), ThrownException);
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u) << "the refused mount says why";
    EXPECT_FALSE(set->TryGetEntry(Str("extra"), entry)) << "a refused mount adds nothing";
    EXPECT_EQ(set->mounted->get_Count(), 1);
}

TEST_F(ZipArchiveTest, ABadArchiveIsLoggedWithItsPathAndReason)
{
    GameTests::TakeLogEntries();
    EXPECT_EQ(OpenFailure(Bytes("not a zip at all")), "IOException: The file is not a ZIP archive.");
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 1u);
    const std::string line = log[0];
    EXPECT_NE(line.find("bad.zip"), std::string::npos) << line;
    EXPECT_NE(line.find("The file is not a ZIP archive."), std::string::npos) << line;

    // A set whose mount failed can mount the path once the file is fixed.
    Ref<ZipArchiveSet> set = New<ZipArchiveSet>();
    Ref<System::String> path = Write("later.zip", Bytes("broken"));
    EXPECT_THROW(set->Mount(path), ThrownException);
    Write("later.zip", MakeZip({{"m", Bytes("ok")}}));
    EXPECT_TRUE(set->Mount(path));
}
} // namespace
