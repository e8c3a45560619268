// A file package ("AKPK"): one file whose header holds a language map and lookup tables, so that
// banks and media are served by ID (and language) from inside it instead of from loose files.
// The header is read once, checked and kept; lookups are binary searches over its tables.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/audio/banks/AkSoundKit.h"

namespace AK
{
// Where a file lies inside its package.
struct PackageEntry
{
    uint64_t id = 0;
    uint32_t blockSize = 0;
    uint32_t fileSize = 0;
    uint32_t startBlock = 0;
    uint32_t languageID = 0;
};

class FilePackage
{
public:
    static constexpr AKRESULT ResultInvalidLanguage = 22;

    // Reads and checks the header of an open package file; the package keeps the stream (and
    // destroys it with itself). Any header problem gives 2, closes the file and loads nothing.
    static AKRESULT Load(const char* packageFileName, FileStream* file, int8_t priority, const char* currentLanguage,
                         std::unique_ptr<FilePackage>& package);
    ~FilePackage();
    FilePackage(const FilePackage&) = delete;
    FilePackage& operator=(const FilePackage&) = delete;

    uint32_t ID() const { return m_ID; }
    FileStream* File() const { return m_File; }
    uint16_t CurrentLanguage() const { return m_Language; }
    // 1, or 22 for a name the map lacks when it holds two or more languages (the ID is then 0).
    AKRESULT SetCurrentLanguage(const char* name);

    // A bank (codec 0, when the bank table has entries) or a media file, of the current language
    // when the flags ask for a language-specific file, else of language 0.
    bool Find(uint32_t id, const FileOpenFlags& flags, PackageEntry& entry) const;
    // External sources only (company 1).
    bool Find(uint64_t id, const FileOpenFlags& flags, PackageEntry& entry) const;

    // The 32-bit ID of a bank or file name (cut at its last '.', lower-cased; 0 for none) and the
    // 64-bit ID of an external file's name.
    static uint32_t IdOfName(const char* name);
    static uint64_t ExternalIdOfName(const char* name);

private:
    FilePackage() = default;
    AKRESULT SplitSections();
    bool Search(const uint8_t* table, size_t entrySize, uint64_t id, uint32_t language, PackageEntry& entry) const;

    uint32_t m_ID = 0;
    std::vector<uint8_t> m_Header; // from the start of the file, header size + 8 bytes
    const uint8_t* m_Languages = nullptr;
    uint32_t m_LanguagesSize = 0;
    const uint8_t* m_Banks = nullptr;
    const uint8_t* m_Files = nullptr;
    const uint8_t* m_External = nullptr;
    uint16_t m_Language = 0;
    FileStream* m_File = nullptr;
};
} // namespace AK
