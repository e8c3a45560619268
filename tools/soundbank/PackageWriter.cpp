#include "tools/soundbank/PackageWriter.h"

#include <algorithm>
#include "tools/soundbank/ByteWriter.h"

namespace soundbank
{
PackageWriter& PackageWriter::Language(const std::string& name, uint32_t id)
{
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    m_Languages.emplace_back(lower, id);
    return *this;
}

PackageWriter& PackageWriter::Bank(uint32_t id, uint32_t languageID, std::vector<uint8_t> bytes)
{
    m_Tables[0].push_back(Entry{id, languageID, std::move(bytes)});
    return *this;
}

PackageWriter& PackageWriter::File(uint32_t id, uint32_t languageID, std::vector<uint8_t> bytes)
{
    m_Tables[1].push_back(Entry{id, languageID, std::move(bytes)});
    return *this;
}

PackageWriter& PackageWriter::External(uint64_t id, uint32_t languageID, std::vector<uint8_t> bytes)
{
    m_Tables[2].push_back(Entry{id, languageID, std::move(bytes)});
    return *this;
}

std::vector<uint8_t> PackageWriter::Write() const
{
    // The language map: count, (name offset, ID) sorted by name, then the names.
    std::vector<std::pair<std::string, uint32_t>> languages = m_Languages;
    std::sort(languages.begin(), languages.end());
    ByteWriter map;
    if (!languages.empty())
    {
        map.U32(uint32_t(languages.size()));
        uint32_t nameOffset = 4 + uint32_t(languages.size()) * 8;
        for (const auto& [name, id] : languages)
        {
            map.U32(nameOffset).U32(id);
            nameOffset += uint32_t(name.size()) + 1;
        }
        for (const auto& [name, id] : languages)
            map.Bytes(name.c_str(), name.size() + 1);
        while (map.Size() % 4 != 0)
            map.U8(0);
    }
    std::vector<const Entry*> sorted[3];
    for (int t = 0; t < 3; ++t)
    {
        for (const Entry& entry : m_Tables[t])
            sorted[t].push_back(&entry);
        std::sort(sorted[t].begin(), sorted[t].end(),
                  [](const Entry* a, const Entry* b) { return std::make_pair(a->id, a->languageID) < std::make_pair(b->id, b->languageID); });
    }
    const uint32_t tableSizes[3] = {sorted[0].empty() ? 0 : 4 + uint32_t(sorted[0].size()) * 20, sorted[1].empty() ? 0 : 4 + uint32_t(sorted[1].size()) * 20,
                                    sorted[2].empty() ? 0 : 4 + uint32_t(sorted[2].size()) * 24};
    const uint32_t headerEnd = 28 + uint32_t(map.Size()) + tableSizes[0] + tableSizes[1] + tableSizes[2];
    // Files follow the header, each starting at a block boundary.
    uint64_t position = (headerEnd + m_BlockSize - 1) / m_BlockSize * m_BlockSize;
    ByteWriter tables[3];
    ByteWriter data;
    for (int t = 0; t < 3; ++t)
    {
        if (sorted[t].empty())
            continue;
        tables[t].U32(uint32_t(sorted[t].size()));
        for (const Entry* entry : sorted[t])
        {
            if (t == 2)
                tables[t].U32(uint32_t(entry->id)).U32(uint32_t(entry->id >> 32));
            else
                tables[t].U32(uint32_t(entry->id));
            tables[t].U32(m_BlockSize).U32(uint32_t(entry->bytes.size())).U32(uint32_t(position / m_BlockSize)).U32(entry->languageID);
            position += (entry->bytes.size() + m_BlockSize - 1) / m_BlockSize * m_BlockSize;
        }
    }
    ByteWriter out;
    out.Tag("AKPK").U32(headerEnd - 8).U32(1).U32(uint32_t(map.Size())).U32(tableSizes[0]).U32(tableSizes[1]).U32(tableSizes[2]);
    out.Bytes(map.Data());
    for (const ByteWriter& table : tables)
        out.Bytes(table.Data());
    for (int t = 0; t < 3; ++t)
        for (const Entry* entry : sorted[t])
        {
            while (out.Size() % m_BlockSize != 0)
                out.U8(0);
            out.Bytes(entry->bytes);
        }
    return out.Data();
}
} // namespace soundbank
