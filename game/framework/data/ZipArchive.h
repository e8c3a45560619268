// Reading ZIP archives on the device: the archive's directory (`ZipArchive`), its members
// (`ZipEntry`), the window stream through which a member's bytes are read (`ZipEntryStream`) and a
// registry of mounted archives (`ZipArchiveSet`). Members are stored or DEFLATE-compressed; sizes
// and offsets are 32-bit, with no ZIP64, multiple disks, encryption or data descriptors.
//
// Every member's header and data must lie inside the file, and an inflated member must come out at
// its recorded size with its recorded CRC-32; anything else raises System.IO.IOException.
#pragma once
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStreams.h"

class ZipArchive;

class ZipEntry final : public System::Object
{
    REDER_CLASS(ZipEntry, System::Object);

    // A readable stream of the member's bytes, on a read handle of its own: closing the stream
    // closes the handle. System.NotSupportedException for a method other than 0 and 8.
    Ref<System::IO::Stream> Open();
    Ref<System::String> get_Name() { return name; }

    Ref<System::String> name;
    int32_t dataOffset;
    int32_t dataLength;
    int32_t localHeaderOffset;
    Ref<ZipArchive> archive;
    int32_t method;
    int32_t uncompressedSize;
    int32_t crc32;
};

class ZipArchive final : public System::Object
{
    REDER_CLASS(ZipArchive, System::Object);
    using EntryMap = System::Collections::Generic::Dictionary<System::String, ZipEntry>;

    // Reads the directory; only members whose name the predicate accepts are kept (all without
    // one). Failures reach the caller.
    void ctor(const Ref<System::String>& path, const Ref<System::PredicateOf<System::String>>& accept);
    void ctor(const Ref<System::String>& path) { ctor(path, nullptr); }

    Ref<System::Collections::Generic::List<ZipEntry>> get_Entries();
    Ref<System::String> get_Path() { return path; }

    void ReadDirectory(const Ref<System::IO::Stream>& file, const Ref<System::PredicateOf<System::String>>& accept);
    // The offset of the end-of-directory record, searched backwards through the comment.
    int32_t FindEndRecord(const Ref<System::IO::Stream>& file, int32_t fileLength);
    // Reads exactly count bytes into the scratch buffer; System.IO.EndOfStreamException when the
    // file ends first.
    void ReadFully(const Ref<System::IO::Stream>& file, int32_t count);

    Ref<System::String> path;
    Ref<System::Array<uint8_t>> buffer;
    Ref<EntryMap> entries;
};

// A read-only window [start, start + length) of an inner stream.
class ZipEntryStream final : public System::IO::Stream
{
    REDER_CLASS(ZipEntryStream, System::IO::Stream);
    void ctor(const Ref<System::IO::Stream>& inner, int64_t start, int64_t length, const Ref<System::String>& name);

    bool get_CanRead() override { return inner->get_CanRead(); }
    bool get_CanSeek() override { return inner->get_CanSeek(); }
    bool get_CanWrite() override { return false; }
    int64_t get_Length() override { return length; }
    int64_t get_Position() override { return inner->get_Position() - start; }
    void set_Position(int64_t value) override { Seek(value, System::IO::SeekOrigin::Begin); }
    // Not bounded: the window only limits reads.
    int64_t Seek(int64_t offset, System::IO::SeekOrigin origin) override;
    int32_t Read(const Ref<System::Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    int32_t ReadByte() override;
    void Flush() override { inner->Flush(); }
    void Close() override { inner->Close(); }
    // System.NotImplementedException.
    void SetLength(int64_t value) override;
    void Write(const Ref<System::Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;

    Ref<System::IO::Stream> inner;
    int64_t start;
    int64_t length;
    Ref<System::String> name;
};

// A DEFLATE member's bytes: inflates from the member's window and checks the size and CRC-32 the
// directory recorded, failing as soon as the data runs past the size and at the end on a mismatch.
class ZipInflateStream final : public System::IO::Stream
{
    REDER_CLASS(ZipInflateStream, System::IO::Stream);
    void ctor(const Ref<System::IO::Stream>& inflater, const Ref<ZipEntry>& entry);

    bool get_CanRead() override { return true; }
    bool get_CanSeek() override { return false; }
    bool get_CanWrite() override { return false; }
    // The seeking members and writing throw System.NotSupportedException.
    int64_t get_Length() override;
    int64_t get_Position() override;
    void set_Position(int64_t value) override;
    int64_t Seek(int64_t offset, System::IO::SeekOrigin origin) override;
    void SetLength(int64_t value) override;
    void Write(const Ref<System::Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    int32_t Read(const Ref<System::Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    void Flush() override {}
    void Close() override { inflater->Close(); }

    Ref<System::IO::Stream> inflater;
    Ref<ZipEntry> entry;
    int64_t produced;
    uint32_t crc;
    bool checkedEnd;
};
