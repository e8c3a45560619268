// File packages ("AKPK") for tests, benches and fuzz seeds: a language map, bank, file and
// external-file lookup tables sorted as the reader expects, and the files at block boundaries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace soundbank
{
class PackageWriter
{
public:
    explicit PackageWriter(uint32_t blockSize = 16) : m_BlockSize(blockSize) {}

    // Language names are written lower-cased; ID 0 is the language-independent one.
    PackageWriter& Language(const std::string& name, uint32_t id);
    PackageWriter& Bank(uint32_t id, uint32_t languageID, std::vector<uint8_t> bytes);
    PackageWriter& File(uint32_t id, uint32_t languageID, std::vector<uint8_t> bytes);
    PackageWriter& External(uint64_t id, uint32_t languageID, std::vector<uint8_t> bytes);

    std::vector<uint8_t> Write() const;

private:
    struct Entry
    {
        uint64_t id;
        uint32_t languageID;
        std::vector<uint8_t> bytes;
    };
    uint32_t m_BlockSize;
    std::vector<std::pair<std::string, uint32_t>> m_Languages;
    std::vector<Entry> m_Tables[3]; // banks, files, external files
};
} // namespace soundbank
