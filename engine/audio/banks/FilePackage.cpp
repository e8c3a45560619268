#include "engine/audio/banks/FilePackage.h"

#include <algorithm>
#include <cstring>
#include "engine/audio/banks/BankCursor.h"
#include "engine/audio/banks/BankManager.h"

namespace AK
{
namespace
{
constexpr uint32_t kFixedHeader = 28; // signature, header size, the non-zero word, four section sizes
constexpr size_t kEntrySize32 = 20;
constexpr size_t kEntrySize64 = 24;

// Reads count bytes (waiting) at the stream's position; false for a failed or short read.
bool ReadFully(FileStream* file, uint8_t* into, uint32_t count, int8_t priority)
{
    uint32_t transferred = 0;
    return file->Read(into, count, true, priority, 0.0f, &transferred) == ResultSuccess && transferred == count;
}

uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
} // namespace

AKRESULT FilePackage::Load(const char* packageFileName, FileStream* file, int8_t priority, const char* currentLanguage,
                           std::unique_ptr<FilePackage>& package)
{
    package.reset();
    if (file == nullptr)
        return ResultFail;
    const uint32_t blockSize = std::max<uint32_t>(file->BlockSize(), 1);
    std::vector<uint8_t> first(blockSize);
    uint32_t got = 0;
    int64_t moved = 0;
    const bool read = file->SetPosition(0, false, &moved) == ResultSuccess &&
                      file->Read(first.data(), blockSize, true, priority, 0.0f, &got) == ResultSuccess;
    const uint32_t headerSize = got >= 8 ? LoadLE32(first.data() + 4) : 0;
    if (!read || got < 8 || std::memcmp(first.data(), "AKPK", 4) != 0 || headerSize == 0 || uint64_t(headerSize) + 8 > file->FileSize())
    {
        file->Destroy();
        return ResultFail;
    }
    std::unique_ptr<FilePackage> made(new FilePackage());
    made->m_File = file;
    made->m_ID = IdOfName(packageFileName);
    made->m_Header.resize(size_t(headerSize) + 8);
    const uint32_t firstPart = std::min<uint32_t>(got, headerSize + 8);
    std::memcpy(made->m_Header.data(), first.data(), firstPart);
    if (firstPart < headerSize + 8 && !ReadFully(file, made->m_Header.data() + firstPart, headerSize + 8 - firstPart, priority))
        return ResultFail; // the package (and with it the file) goes
    if (made->SplitSections() != ResultSuccess)
        return ResultFail;
    made->SetCurrentLanguage(currentLanguage);
    package = std::move(made);
    return ResultSuccess;
}

FilePackage::~FilePackage()
{
    if (m_File != nullptr)
        m_File->Destroy();
}

AKRESULT FilePackage::SplitSections()
{
    const uint8_t* h = m_Header.data();
    if (m_Header.size() < kFixedHeader || LoadLE32(h + 8) == 0)
        return ResultFail;
    const uint32_t sizes[4] = {LoadLE32(h + 12), LoadLE32(h + 16), LoadLE32(h + 20), LoadLE32(h + 24)};
    uint64_t total = kFixedHeader;
    for (uint32_t size : sizes)
        total += size;
    if (total > m_Header.size())
        return ResultFail;
    const uint8_t* at = h + kFixedHeader;
    const uint8_t* sections[4];
    for (int i = 0; i < 4; ++i)
    {
        sections[i] = sizes[i] != 0 ? at : nullptr;
        at += sizes[i];
    }
    // Every table's entries must lie inside its section; the map's names inside the map.
    const size_t entrySizes[4] = {8, kEntrySize32, kEntrySize32, kEntrySize64};
    for (int i = 0; i < 4; ++i)
        if (sections[i] != nullptr && (sizes[i] < 4 || uint64_t(LoadLE32(sections[i])) * entrySizes[i] > sizes[i] - 4))
            return ResultFail;
    if (sections[0] != nullptr)
    {
        const uint32_t count = LoadLE32(sections[0]);
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t offset = LoadLE32(sections[0] + 4 + i * 8);
            if (offset >= sizes[0] || std::memchr(sections[0] + offset, 0, sizes[0] - offset) == nullptr)
                return ResultFail;
        }
    }
    m_Languages = sections[0];
    m_LanguagesSize = sizes[0];
    m_Banks = sections[1];
    m_Files = sections[2];
    m_External = sections[3];
    return ResultSuccess;
}

AKRESULT FilePackage::SetCurrentLanguage(const char* name)
{
    m_Language = 0;
    if (name == nullptr || m_Languages == nullptr)
        return ResultSuccess;
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    const uint32_t count = LoadLE32(m_Languages);
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high)
    {
        const uint32_t middle = low + (high - low) / 2;
        const uint8_t* entry = m_Languages + 4 + middle * 8;
        const int order = std::strcmp(reinterpret_cast<const char*>(m_Languages + LoadLE32(entry)), lower.c_str());
        if (order == 0)
        {
            m_Language = uint16_t(LoadLE32(entry + 4));
            return ResultSuccess;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return count < 2 ? ResultSuccess : ResultInvalidLanguage;
}

bool FilePackage::Search(const uint8_t* table, size_t entrySize, uint64_t id, uint32_t language, PackageEntry& entry) const
{
    if (table == nullptr)
        return false;
    const uint32_t count = LoadLE32(table);
    const auto keyAt = [&](uint32_t i) {
        const uint8_t* e = table + 4 + size_t(i) * entrySize;
        const uint64_t entryID = entrySize == kEntrySize64 ? Load64(e) : LoadLE32(e);
        return std::make_pair(entryID, LoadLE32(e + entrySize - 4));
    };
    uint32_t low = 0;
    uint32_t high = count;
    const auto wanted = std::make_pair(id, language);
    while (low < high)
    {
        const uint32_t middle = low + (high - low) / 2;
        const auto key = keyAt(middle);
        if (key == wanted)
        {
            const uint8_t* e = table + 4 + size_t(middle) * entrySize + (entrySize == kEntrySize64 ? 8 : 4);
            entry = PackageEntry{id, LoadLE32(e), LoadLE32(e + 4), LoadLE32(e + 8), language};
            return true;
        }
        if (key < wanted)
            low = middle + 1;
        else
            high = middle;
    }
    return false;
}

bool FilePackage::Find(uint32_t id, const FileOpenFlags& flags, PackageEntry& entry) const
{
    const uint32_t language = flags.languageSpecific ? m_Language : 0;
    const bool banks = flags.codecID == 0 && m_Banks != nullptr && LoadLE32(m_Banks) != 0;
    return Search(banks ? m_Banks : m_Files, kEntrySize32, id, language, entry);
}

bool FilePackage::Find(uint64_t id, const FileOpenFlags& flags, PackageEntry& entry) const
{
    if (flags.companyID != 1)
        return false;
    return Search(m_External, kEntrySize64, id, flags.languageSpecific ? m_Language : 0, entry);
}

uint32_t FilePackage::IdOfName(const char* name)
{
    return name != nullptr ? BankManager::BankIDFromName(name) : 0;
}

uint64_t FilePackage::ExternalIdOfName(const char* name)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char* c = name; c != nullptr && *c != 0; ++c)
    {
        uint8_t byte = uint8_t(*c);
        if (byte >= 'A' && byte <= 'Z')
            byte = uint8_t(byte - 'A' + 'a');
        hash = (hash * 1099511628211ull) ^ byte;
    }
    return hash;
}
} // namespace AK
