// The accessor of an entry that stands for an IFile. Closing the entry ends the adapter (and,
// when it owns it, the file), so such an entry is opened once.
#pragma once
#include "engine/core/memory/MemLabel.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystemHandler.h"

class IFile;

class IFileAdapter : public FileAccessorHandler
{
public:
    // An owned file must have been made with the same label; it is destroyed with it.
    IFileAdapter(IFile* file, MemLabelId label, bool ownsFile) : m_File(file), m_Label(label), m_OwnsFile(ownsFile) {}

    // Succeeds when the file is open; the entry's handle becomes the file.
    bool Open(FileEntry& entry, uint32_t mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    // Closes (and destroys, when owned) the file, then destroys the adapter; the entry loses its
    // handle and accessor.
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, uint32_t origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;
    uint64_t Size(FileEntry& entry) override;

private:
    IFile* OpenFile(FileEntry& entry) const { return entry.handle != nullptr ? m_File : nullptr; }

    IFile* m_File;
    MemLabelId m_Label;
    bool m_OwnsFile;
};

// An entry with an empty path, no handler and an adapter for the file as accessor. Open it once
// with a FileAccessor, which takes it over; an entry never opened keeps its adapter alive.
FileEntry CreateFileEntryForIFile(MemLabelId label, IFile* file, bool ownsFile);
