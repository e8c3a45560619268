#include "engine/audio/banks/PackageFileLocation.h"

#include <algorithm>
#include <cstdio>

namespace AK
{
namespace
{
// A file inside a package: positions and reads are bounded to its bytes. Reads go to the shared
// package stream under the layer's lock, so files of one package may be read from any thread.
class PackagedFileStream final : public FileStream
{
public:
    PackagedFileStream(std::shared_ptr<FilePackage> package, std::mutex& lock, uint64_t start, uint64_t size, uint32_t blockSize)
        : m_Package(std::move(package)), m_Lock(lock), m_Start(start), m_Size(size), m_BlockSize(blockSize)
    {
    }
    uint32_t BlockSize() override { return m_BlockSize; }
    uint64_t FileSize() override { return m_Size; }
    AKRESULT Read(void* buffer, uint32_t size, bool wait, int8_t priority, float deadline, uint32_t* transferred) override
    {
        *transferred = 0;
        const uint32_t wanted = uint32_t(std::min<uint64_t>(size, m_Size - m_Position));
        std::lock_guard<std::mutex> hold(m_Lock);
        FileStream* file = m_Package->File();
        int64_t moved = 0;
        AKRESULT result = file->SetPosition(int64_t(m_Start + m_Position), false, &moved);
        if (result == ResultSuccess && wanted > 0)
            result = file->Read(buffer, wanted, wait, priority, deadline, transferred);
        m_Position += *transferred;
        m_Status = result == ResultSuccess ? kStreamCompleted : kStreamError;
        return result;
    }
    AKRESULT SetPosition(int64_t offset, bool fromCurrent, int64_t* realMove) override
    {
        const int64_t target = (fromCurrent ? int64_t(m_Position) : 0) + offset;
        if (target < 0 || uint64_t(target) > m_Size)
            return ResultFail;
        if (realMove != nullptr)
            *realMove = target - int64_t(m_Position);
        m_Position = uint64_t(target);
        return ResultSuccess;
    }
    StreamStatus WaitForPendingOperation() override { return m_Status; }
    StreamStatus Status() override { return m_Status; }
    void Cancel() override {}
    void Destroy() override { delete this; }

private:
    std::shared_ptr<FilePackage> m_Package;
    std::mutex& m_Lock;
    uint64_t m_Start;
    uint64_t m_Size;
    uint32_t m_BlockSize;
    uint64_t m_Position = 0;
    StreamStatus m_Status = kStreamIdle;
};
} // namespace

namespace
{
void FollowKitLanguage(const char* language, void* cookie)
{
    static_cast<PackageFileLocation*>(cookie)->SetLanguage(language);
}
} // namespace

PackageFileLocation::PackageFileLocation(StreamManager* files) : m_Files(files), m_Language(GetCurrentLanguage())
{
    AddLanguageChangeHandler(&FollowKitLanguage, this);
}

PackageFileLocation::~PackageFileLocation()
{
    RemoveLanguageChangeHandler(&FollowKitLanguage, this);
}

AKRESULT PackageFileLocation::LoadPackage(const char* fileName, uint32_t* packageID)
{
    FileStream* file = nullptr;
    FileOpenFlags flags;
    flags.codecID = 0xFFFFFFFFu; // a package, neither a bank nor a media file
    if (m_Files == nullptr || fileName == nullptr || m_Files->Open(fileName, flags, &file) != ResultSuccess || file == nullptr)
        return ResultFail;
    std::unique_ptr<FilePackage> package;
    std::lock_guard<std::mutex> hold(m_Lock);
    const AKRESULT result = FilePackage::Load(fileName, file, 0, m_Language.empty() ? nullptr : m_Language.c_str(), package);
    if (result != ResultSuccess)
        return result;
    if (packageID != nullptr)
        *packageID = package->ID();
    m_Packages.push_back(std::move(package));
    return ResultSuccess;
}

AKRESULT PackageFileLocation::UnloadPackage(uint32_t packageID)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    auto found = std::find_if(m_Packages.begin(), m_Packages.end(), [packageID](const auto& package) { return package->ID() == packageID; });
    if (found == m_Packages.end())
        return ResultIdNotFound;
    m_Packages.erase(found);
    return ResultSuccess;
}

size_t PackageFileLocation::PackageCount() const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_Packages.size();
}

AKRESULT PackageFileLocation::SetLanguage(const char* name)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Language = name != nullptr ? name : "";
    AKRESULT result = ResultSuccess;
    for (const auto& package : m_Packages)
        if (const AKRESULT changed = package->SetCurrentLanguage(name); changed != ResultSuccess)
            result = changed;
    return result;
}

AKRESULT PackageFileLocation::OpenFromPackage(const FilePackage& package, const std::shared_ptr<FilePackage>& owner, const PackageEntry& entry,
                                              FileStream** stream)
{
    const uint64_t start = uint64_t(entry.startBlock) * std::max<uint32_t>(entry.blockSize, 1);
    if (start + entry.fileSize > package.File()->FileSize())
        return ResultFail;
    *stream = new PackagedFileStream(owner, m_Lock, start, entry.fileSize, std::max<uint32_t>(entry.blockSize, 1));
    return ResultSuccess;
}

AKRESULT PackageFileLocation::Open(const char* fileName, const FileOpenFlags& flags, FileStream** stream)
{
    *stream = nullptr;
    if (fileName != nullptr)
    {
        std::unique_lock<std::mutex> hold(m_Lock);
        PackageEntry entry;
        const uint64_t externalID = FilePackage::ExternalIdOfName(fileName);
        const uint32_t id = FilePackage::IdOfName(fileName);
        for (auto package = m_Packages.rbegin(); package != m_Packages.rend(); ++package)
            if ((*package)->Find(externalID, flags, entry) || (*package)->Find(id, flags, entry))
            {
                const std::shared_ptr<FilePackage> owner = *package;
                hold.unlock();
                return OpenFromPackage(*owner, owner, entry, stream);
            }
    }
    return m_Files != nullptr ? m_Files->Open(fileName, flags, stream) : ResultFail;
}

AKRESULT PackageFileLocation::Open(uint32_t fileID, const FileOpenFlags& flags, FileStream** stream)
{
    *stream = nullptr;
    {
        std::unique_lock<std::mutex> hold(m_Lock);
        PackageEntry entry;
        for (auto package = m_Packages.rbegin(); package != m_Packages.rend(); ++package)
        {
            // External sources are found by the name their ID forms.
            char name[16];
            std::snprintf(name, sizeof(name), "%u.wem", fileID);
            if ((*package)->Find(FilePackage::ExternalIdOfName(name), flags, entry) || (*package)->Find(fileID, flags, entry))
            {
                const std::shared_ptr<FilePackage> owner = *package;
                hold.unlock();
                return OpenFromPackage(*owner, owner, entry, stream);
            }
        }
    }
    return m_Files != nullptr ? m_Files->Open(fileID, flags, stream) : ResultFail;
}
} // namespace AK
