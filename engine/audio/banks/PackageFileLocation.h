// The file location layer over file packages: a stream manager that serves opens by name or ID
// from the loaded packages (the latest loaded first) and hands every other open to the stream
// manager beneath it. A file found in a package reads through a stream bounded to its place.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "engine/audio/banks/FilePackage.h"

namespace AK
{
class PackageFileLocation final : public StreamManager
{
public:
    // Follows the kit's current language from now on.
    explicit PackageFileLocation(StreamManager* files);
    ~PackageFileLocation() override;
    PackageFileLocation(const PackageFileLocation&) = delete;
    PackageFileLocation& operator=(const PackageFileLocation&) = delete;

    // Opens the package file through the stream manager beneath and reads its header; 2 for a
    // missing file or a bad header.
    AKRESULT LoadPackage(const char* fileName, uint32_t* packageID);
    // 15 when no package of that ID is loaded; files already open from it stay readable.
    AKRESULT UnloadPackage(uint32_t packageID);
    size_t PackageCount() const;

    // Every package follows (the kit's language changes call it); the last failing package's
    // result (22) is answered.
    AKRESULT SetLanguage(const char* name);
    const std::string& Language() const { return m_Language; }

    AKRESULT Open(const char* fileName, const FileOpenFlags& flags, FileStream** stream) override;
    AKRESULT Open(uint32_t fileID, const FileOpenFlags& flags, FileStream** stream) override;

private:
    AKRESULT OpenFromPackage(const FilePackage& package, const std::shared_ptr<FilePackage>& owner, const PackageEntry& entry, FileStream** stream);

    StreamManager* m_Files;
    mutable std::mutex m_Lock;
    std::vector<std::shared_ptr<FilePackage>> m_Packages;
    std::string m_Language;
};
} // namespace AK
