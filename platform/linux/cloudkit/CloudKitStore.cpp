#include "platform/linux/cloudkit/CloudKitStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>

namespace
{
constexpr char kMagic[4] = {'R', 'C', 'K', '1'};

enum FieldKind : uint8_t
{
    kText = 1,
    kBytes = 2,
    kDate = 3,
};

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void PutF64(std::vector<uint8_t>& out, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(bits >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    PutU32(out, uint32_t(size));
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Left(size) {}

    bool U8(uint8_t& value) { return Take(&value, 1); }
    bool U32(uint32_t& value)
    {
        uint8_t bytes[4];
        if (!Take(bytes, 4))
            return false;
        value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
        return true;
    }
    bool F64(double& value)
    {
        uint8_t bytes[8];
        if (!Take(bytes, 8))
            return false;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= uint64_t(bytes[i]) << (8 * i);
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    // The length is checked against what is left before anything is allocated.
    template<class Container>
    bool Sized(Container& out)
    {
        uint32_t size = 0;
        if (!U32(size) || size > m_Left)
            return false;
        out.assign(m_Data, m_Data + size);
        m_Data += size;
        m_Left -= size;
        return true;
    }
    bool Take(void* out, size_t size)
    {
        if (size > m_Left)
            return false;
        std::memcpy(out, m_Data, size);
        m_Data += size;
        m_Left -= size;
        return true;
    }
    size_t Left() const { return m_Left; }

private:
    const uint8_t* m_Data;
    size_t m_Left;
};

bool ReadField(Reader& reader, CKRecord& record)
{
    std::string key;
    uint8_t kind = 0;
    if (!reader.Sized(key) || !reader.U8(kind))
        return false;
    if (kind == kText)
    {
        std::string text;
        if (!reader.Sized(text))
            return false;
        record.setObjectForKey(key, text);
        return true;
    }
    if (kind == kBytes)
    {
        std::vector<uint8_t> bytes;
        if (!reader.Sized(bytes))
            return false;
        record.setObjectForKey(key, bytes);
        return true;
    }
    double seconds = 0;
    if (kind != kDate || !reader.F64(seconds))
        return false;
    record.setObjectForKey(key, CKDate{seconds});
    return true;
}
} // namespace

std::vector<uint8_t> WriteCloudKitRecords(const std::vector<CKRecord>& records)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, uint32_t(records.size()));
    for (const CKRecord& record : records)
    {
        PutBytes(out, record.recordType().data(), record.recordType().size());
        PutBytes(out, record.recordID().data(), record.recordID().size());
        PutF64(out, record.modificationDate().secondsSince1970);
        const std::vector<std::string> keys = record.allKeys();
        PutU32(out, uint32_t(keys.size()));
        for (const std::string& key : keys)
        {
            PutBytes(out, key.data(), key.size());
            const CKRecordValue& value = *record.objectForKey(key);
            if (const auto* text = std::get_if<std::string>(&value))
                out.push_back(kText), PutBytes(out, text->data(), text->size());
            else if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value))
                out.push_back(kBytes), PutBytes(out, bytes->data(), bytes->size());
            else
                out.push_back(kDate), PutF64(out, std::get<CKDate>(value).secondsSince1970);
        }
    }
    return out;
}

bool ReadCloudKitRecords(const uint8_t* data, size_t size, std::vector<CKRecord>& records, std::string& error)
{
    records.clear();
    Reader reader(data, size);
    char magic[4];
    uint32_t count = 0;
    if (!reader.Take(magic, 4) || std::memcmp(magic, kMagic, 4) != 0)
        return error = "not a record file", false;
    // Each record takes at least 20 bytes.
    if (!reader.U32(count) || count > reader.Left() / 20)
        return error = "the record count does not fit the file", false;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string type, name;
        double modified = 0;
        uint32_t fields = 0;
        if (!reader.Sized(type) || !reader.Sized(name) || !reader.F64(modified) || !reader.U32(fields) || fields > reader.Left() / 6)
            return error = "record " + std::to_string(i) + " is cut short", false;
        CKRecord record(type, name);
        record.setModificationDate(CKDate{modified});
        for (uint32_t f = 0; f < fields; ++f)
            if (!ReadField(reader, record))
                return error = "a field of record " + std::to_string(i) + " is cut short or of no known kind", false;
        records.push_back(std::move(record));
    }
    if (reader.Left() != 0)
        return error = "bytes after the last record", false;
    return true;
}

std::string CloudKitContainerFile(const std::string& folder, const std::string& containerIdentifier)
{
    static const char kHex[] = "0123456789abcdef";
    std::string name = "container-";
    for (unsigned char c : containerIdentifier)
    {
        name += kHex[c >> 4];
        name += kHex[c & 15];
    }
    return folder + "/" + name + ".records";
}

bool CloudKitReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    uint8_t block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
        bytes.insert(bytes.end(), block, block + got);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool CloudKitWriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
    {
        const std::string folder = path.substr(0, slash);
        for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
            mkdir(folder.substr(0, at).c_str(), 0700);
        mkdir(folder.c_str(), 0700);
    }
    const std::string temporary = path + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    const bool ok = written == bytes.size() && fsync(fd) == 0;
    close(fd);
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
