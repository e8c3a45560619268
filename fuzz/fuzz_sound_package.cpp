// File packages from outside: the input is a package file. Its header is loaded and checked, the
// current language set, and files are opened by ID, by name and as external sources and read.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "engine/audio/banks/PackageFileLocation.h"
#include "fuzz/FuzzSupport.h"
#include "tools/soundbank/PackageWriter.h"

namespace
{
// The input as the one file of a stream manager, read in blocks of 16 bytes.
class MemoryStream final : public AK::FileStream
{
public:
    explicit MemoryStream(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}
    uint32_t BlockSize() override { return 16; }
    uint64_t FileSize() override { return m_Bytes.size(); }
    AK::AKRESULT Read(void* buffer, uint32_t size, bool, int8_t, float, uint32_t* transferred) override
    {
        *transferred = uint32_t(std::min<size_t>(size, m_Bytes.size() - m_Position));
        if (*transferred != 0)
            std::memcpy(buffer, m_Bytes.data() + m_Position, *transferred);
        m_Position += *transferred;
        return AK::ResultSuccess;
    }
    AK::AKRESULT SetPosition(int64_t offset, bool fromCurrent, int64_t* realMove) override
    {
        const int64_t target = (fromCurrent ? int64_t(m_Position) : 0) + offset;
        if (target < 0 || uint64_t(target) > m_Bytes.size())
            return AK::ResultFail;
        *realMove = target - int64_t(m_Position);
        m_Position = size_t(target);
        return AK::ResultSuccess;
    }
    AK::StreamStatus WaitForPendingOperation() override { return AK::kStreamCompleted; }
    AK::StreamStatus Status() override { return AK::kStreamCompleted; }
    void Cancel() override {}
    void Destroy() override { delete this; }

private:
    const std::vector<uint8_t>& m_Bytes;
    size_t m_Position = 0;
};

class MemoryFiles final : public AK::StreamManager
{
public:
    AK::AKRESULT Open(const char* name, const AK::FileOpenFlags&, AK::FileStream** stream) override
    {
        *stream = std::strcmp(name, "fuzz.pck") == 0 ? new MemoryStream(bytes) : nullptr;
        return *stream != nullptr ? AK::ResultSuccess : AK::ResultFail;
    }
    AK::AKRESULT Open(uint32_t, const AK::FileOpenFlags&, AK::FileStream** stream) override
    {
        *stream = nullptr;
        return AK::ResultFail;
    }
    std::vector<uint8_t> bytes;
};

void ReadAll(AK::PackageFileLocation& location, uint32_t id, const AK::FileOpenFlags& flags)
{
    AK::FileStream* stream = nullptr;
    if (location.Open(id, flags, &stream) != AK::ResultSuccess || stream == nullptr)
        return;
    std::vector<uint8_t> buffer(size_t(std::min<uint64_t>(stream->FileSize(), 1 << 16)));
    uint32_t got = 0;
    stream->Read(buffer.data(), uint32_t(buffer.size()), true, 0, 0.0f, &got);
    stream->Destroy();
}

void WriteSeeds()
{
    soundbank::PackageWriter writer;
    writer.Language("English(US)", 1).Language("French", 2).Bank(7, 1, {1, 2, 3}).Bank(7, 0, {4}).File(9, 0, {5, 6});
    writer.External(AK::FilePackage::ExternalIdOfName("3.wem"), 0, {7});
    const std::vector<uint8_t> bytes = writer.Write();
    WriteFuzzSeed("package", bytes.data(), bytes.size());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFiles files;
    files.bytes.assign(data, data + size);
    AK::PackageFileLocation location(&files);
    location.SetLanguage("French");
    if (location.LoadPackage("fuzz.pck", nullptr) != AK::ResultSuccess)
        return 0;
    location.SetLanguage("english(us)");
    AK::FileOpenFlags bank;
    AK::FileOpenFlags media;
    media.codecID = 3;
    media.languageSpecific = true;
    AK::FileOpenFlags external;
    external.companyID = 1;
    for (uint32_t id : {7u, 9u, 3u, 0u})
    {
        ReadAll(location, id, bank);
        ReadAll(location, id, media);
        ReadAll(location, id, external);
    }
    return 0;
}
