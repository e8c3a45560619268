#include "game/framework/data/ZipArchive.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <zlib.h>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDeflateStream.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/data/ReadFailureLog.h"

using System::String;
using namespace System::IO;

namespace
{
constexpr uint32_t kZipLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kZipCentralHeaderSignature = 0x02014B50;
constexpr uint32_t kZipEndRecordSignature = 0x06054B50;
constexpr int32_t kZipEndRecordSize = 22;
constexpr int32_t kZipMaxCommentSize = 65535;
constexpr int32_t kZipSearchChunk = 256;

uint32_t ZipRead32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

int32_t ZipRead16(const uint8_t* at)
{
    return int32_t(at[0]) | int32_t(at[1]) << 8;
}

[[noreturn]] void ThrowZipError(const char* message)
{
    ThrowNew<IOException>(Str(message));
}

[[noreturn]] void ThrowZipNotSupported()
{
    ThrowNew<System::NotSupportedException>(Str("This operation is not supported."));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// ZipArchive

void ZipArchive::ctor(const Ref<String>& archivePath, const Ref<System::PredicateOf<String>>& accept)
{
    path = archivePath;
    buffer = System::Array<uint8_t>::New(kZipMaxCommentSize);
    entries = New<EntryMap>();
    try
    {
        Ref<FileStream> file = New<FileStream>(archivePath, FileMode::Open, FileAccess::Read);
        try
        {
            ReadDirectory(file, accept);
        }
        catch (...)
        {
            file->Close();
            throw;
        }
        file->Close();
    }
    catch (const ThrownException& thrown)
    {
        LogReadFailure(String::Concat(Str("The ZIP archive "), archivePath, Str(" cannot be read")), thrown);
    }
}

Ref<System::Collections::Generic::List<ZipEntry>> ZipArchive::get_Entries()
{
    Ref<System::Collections::Generic::List<ZipEntry>> list = New<System::Collections::Generic::List<ZipEntry>>();
    for (const auto& entry : *entries)
        list->Add(entry.value);
    return list;
}

void ZipArchive::ReadFully(const Ref<Stream>& file, int32_t count)
{
    for (int32_t done = 0; done < count;)
    {
        const int32_t read = file->Read(buffer, done, count - done);
        if (read == 0)
            ThrowNew<EndOfStreamException>(Str("Unable to read beyond the end of the stream."));
        done += read;
    }
}

int32_t ZipArchive::FindEndRecord(const Ref<Stream>& file, int32_t fileLength)
{
    if (fileLength < kZipEndRecordSize)
        ThrowZipError("The ZIP archive has no end of central directory record.");
    const int32_t last = fileLength - kZipEndRecordSize;
    int32_t left = std::min(last, kZipMaxCommentSize);
    int32_t chunkStart = last;
    const uint8_t* bytes = buffer->begin();
    for (;;)
    {
        const int32_t chunk = std::min(left, kZipSearchChunk);
        chunkStart -= chunk;
        file->Seek(chunkStart, SeekOrigin::Begin);
        ReadFully(file, chunk + kZipEndRecordSize);
        for (int32_t i = chunk; i >= 0; --i)
            if (bytes[i] == 0x50 && ZipRead32(bytes + i) == kZipEndRecordSignature)
                return chunkStart + i;
        if (left <= kZipSearchChunk)
            ThrowZipError("The ZIP archive has no end of central directory record.");
        left -= chunk;
    }
}

void ZipArchive::ReadDirectory(const Ref<Stream>& file, const Ref<System::PredicateOf<String>>& accept)
{
    const uint8_t* bytes = buffer->begin();
    ReadFully(file, 4);
    if (ZipRead32(bytes) != kZipLocalHeaderSignature)
        ThrowZipError("The file is not a ZIP archive.");
    const int64_t length = file->get_Length();
    if (length > INT32_MAX)
        ThrowZipError("The ZIP archive is larger than 2 GB.");
    const int32_t fileLength = static_cast<int32_t>(length);

    file->Seek(FindEndRecord(file, fileLength), SeekOrigin::Begin);
    ReadFully(file, kZipEndRecordSize);
    const int32_t count = ZipRead16(bytes + 8);
    const uint32_t directorySize = ZipRead32(bytes + 12);
    const uint32_t directoryOffset = ZipRead32(bytes + 16);
    if (uint64_t(fileLength) < uint64_t(directoryOffset) + directorySize)
        ThrowZipError("The ZIP archive's central directory lies outside the file.");
    if (count < 1)
        ThrowZipError("The ZIP archive has no entries.");

    Ref<System::Collections::Generic::List<ZipEntry>> kept = New<System::Collections::Generic::List<ZipEntry>>();
    int64_t at = directoryOffset;
    for (int32_t i = 0; i < count; ++i)
    {
        file->Seek(at, SeekOrigin::Begin);
        ReadFully(file, 46);
        if (ZipRead32(bytes) != kZipCentralHeaderSignature)
            ThrowZipError("The ZIP archive has a bad central directory header.");
        Ref<ZipEntry> entry = New<ZipEntry>();
        entry->crc32 = static_cast<int32_t>(ZipRead32(bytes + 16));
        entry->dataLength = static_cast<int32_t>(ZipRead32(bytes + 20));
        entry->uncompressedSize = static_cast<int32_t>(ZipRead32(bytes + 24));
        const int32_t nameLength = ZipRead16(bytes + 28);
        const int32_t extraLength = ZipRead16(bytes + 30);
        const int32_t commentLength = ZipRead16(bytes + 32);
        entry->localHeaderOffset = static_cast<int32_t>(ZipRead32(bytes + 42));
        ReadFully(file, nameLength);
        entry->name = String::FromUtf8(reinterpret_cast<const char*>(bytes), nameLength);
        if (accept.Get() == nullptr || accept->Invoke(entry->name))
            kept->Add(entry);
        at += 46 + nameLength + extraLength + commentLength;
    }

    for (const Ref<ZipEntry>& entry : *kept)
    {
        // The header, and the data after it, must lie inside the file.
        if (entry->localHeaderOffset < 0 || entry->dataLength < 0 || int64_t(entry->localHeaderOffset) + 30 > fileLength)
            ThrowZipError("The ZIP archive has a member outside the file.");
        file->Seek(entry->localHeaderOffset, SeekOrigin::Begin);
        ReadFully(file, 30);
        if (ZipRead32(bytes) != kZipLocalHeaderSignature)
            ThrowZipError("The ZIP archive has a bad local file header.");
        entry->method = ZipRead16(bytes + 8);
        const int64_t dataOffset = int64_t(entry->localHeaderOffset) + 30 + ZipRead16(bytes + 26) + ZipRead16(bytes + 28);
        if (dataOffset + entry->dataLength > fileLength)
            ThrowZipError("The ZIP archive has a member outside the file.");
        entry->dataOffset = static_cast<int32_t>(dataOffset);
        entry->archive = this;
        entries->Add(entry->name, entry);
    }
}

// ---------------------------------------------------------------------------------------------
// ZipEntry

Ref<Stream> ZipEntry::Open()
{
    if (method != 0 && method != 8)
        ThrowNew<System::NotSupportedException>(Str(("ZipEntry: unsupported compression method " + std::to_string(method) + ".").c_str()));
    Ref<FileStream> file = New<FileStream>(archive->path, FileMode::Open, FileAccess::Read);
    Ref<ZipEntryStream> window = New<ZipEntryStream>(file, dataOffset, dataLength, name);
    if (method == 0)
        return window;
    Ref<Stream> inflater = New<System::IO::Compression::DeflateStream>(window, System::IO::Compression::CompressionMode::Decompress);
    return New<ZipInflateStream>(inflater, Ref<ZipEntry>(this));
}

// ---------------------------------------------------------------------------------------------
// ZipEntryStream

void ZipEntryStream::ctor(const Ref<Stream>& innerStream, int64_t windowStart, int64_t windowLength, const Ref<String>& entryName)
{
    inner = innerStream;
    start = windowStart;
    length = windowLength;
    name = entryName;
    inner->Seek(start, SeekOrigin::Begin);
}

int64_t ZipEntryStream::Seek(int64_t offset, SeekOrigin origin)
{
    const int64_t target = origin == SeekOrigin::Begin ? offset : (origin == SeekOrigin::Current ? get_Position() + offset : length + offset);
    inner->Seek(start + target, SeekOrigin::Begin);
    return target;
}

int32_t ZipEntryStream::Read(const Ref<System::Array<uint8_t>>& target, int32_t offset, int32_t count)
{
    const int64_t left = std::max<int64_t>(0, length - get_Position());
    return inner->Read(target, offset, static_cast<int32_t>(std::min<int64_t>(count, left)));
}

int32_t ZipEntryStream::ReadByte()
{
    if (get_Position() >= length)
        return -1;
    return inner->ReadByte();
}

void ZipEntryStream::SetLength(int64_t)
{
    ThrowNew<System::NotImplementedException>();
}

void ZipEntryStream::Write(const Ref<System::Array<uint8_t>>&, int32_t, int32_t)
{
    ThrowNew<System::NotImplementedException>();
}

// ---------------------------------------------------------------------------------------------
// ZipInflateStream

void ZipInflateStream::ctor(const Ref<Stream>& inflaterStream, const Ref<ZipEntry>& member)
{
    inflater = inflaterStream;
    entry = member;
    crc = static_cast<uint32_t>(::crc32(0, nullptr, 0));
}

int64_t ZipInflateStream::get_Length()
{
    ThrowZipNotSupported();
}

int64_t ZipInflateStream::get_Position()
{
    ThrowZipNotSupported();
}

void ZipInflateStream::set_Position(int64_t)
{
    ThrowZipNotSupported();
}

int64_t ZipInflateStream::Seek(int64_t, SeekOrigin)
{
    ThrowZipNotSupported();
}

void ZipInflateStream::SetLength(int64_t)
{
    ThrowZipNotSupported();
}

void ZipInflateStream::Write(const Ref<System::Array<uint8_t>>&, int32_t, int32_t)
{
    ThrowZipNotSupported();
}

int32_t ZipInflateStream::Read(const Ref<System::Array<uint8_t>>& target, int32_t offset, int32_t count)
{
    CheckBufferRange(target, offset, count);
    if (checkedEnd || count == 0)
        return 0;
    // One byte beyond the recorded size is asked for, so a member that would inflate further is
    // caught before its extra bytes reach the caller; the size and CRC are checked at the end.
    const int64_t left = int64_t(static_cast<uint32_t>(entry->uncompressedSize)) - produced;
    const int32_t ask = static_cast<int32_t>(std::min<int64_t>(count, left + 1));
    int32_t read = 0;
    while (read < ask)
    {
        const int32_t got = inflater->Read(target, offset + read, ask - read);
        if (got == 0)
            break;
        read += got;
    }
    if (read > left)
        ThrowZipError("A ZIP member inflates beyond its recorded size.");
    crc = static_cast<uint32_t>(::crc32(crc, target->begin() + offset, static_cast<uInt>(read)));
    produced += read;
    if (read < ask) // the compressed data has ended
    {
        checkedEnd = true;
        if (read < left)
            ThrowZipError("A ZIP member is shorter than its recorded size.");
        if (crc != static_cast<uint32_t>(entry->crc32))
            ThrowZipError("A ZIP member does not match its recorded CRC-32.");
    }
    return read;
}

REDER_CLASS_BEGIN(ZipEntry, "", "ZipEntry")
    REDER_FIELD_ACCESS(name, kFieldPublic);
    REDER_FIELD_ACCESS(dataOffset, kFieldPublic);
    REDER_FIELD_ACCESS(dataLength, kFieldPublic);
    REDER_FIELD_ACCESS(localHeaderOffset, kFieldPublic);
    REDER_FIELD_ACCESS(archive, kFieldPublic);
    REDER_FIELD_ACCESS(method, kFieldPublic);
    REDER_FIELD_ACCESS(uncompressedSize, kFieldPublic);
    REDER_FIELD_ACCESS(crc32, kFieldPublic);
    REDER_METHOD(Open);
    REDER_METHOD(get_Name);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ZipArchive, "", "ZipArchive")
    REDER_FIELD_ACCESS(path, kFieldPrivate);
    REDER_FIELD_ACCESS(buffer, kFieldPrivate);
    REDER_FIELD_ACCESS(entries, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<String>&, const Ref<System::PredicateOf<String>>&));
    REDER_CONSTRUCTOR(void(const Ref<String>&));
    REDER_METHOD(get_Entries);
    REDER_METHOD(get_Path);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ZipEntryStream, "", "ZipEntryStream")
    REDER_FIELD_ACCESS(inner, kFieldPrivate);
    REDER_FIELD_ACCESS(start, kFieldPrivate);
    REDER_FIELD_ACCESS(length, kFieldPrivate);
    REDER_FIELD_ACCESS(name, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<Stream>&, int64_t, int64_t, const Ref<String>&));
REDER_CLASS_END()

REDER_CLASS_BEGIN(ZipInflateStream, "", "ZipInflateStream")
    REDER_FIELD_ACCESS(inflater, kFieldPrivate);
    REDER_FIELD_ACCESS(entry, kFieldPrivate);
    REDER_FIELD_ACCESS(produced, kFieldPrivate);
    REDER_FIELD_ACCESS(crc, kFieldPrivate);
    REDER_FIELD_ACCESS(checkedEnd, kFieldPrivate);
REDER_CLASS_END()
