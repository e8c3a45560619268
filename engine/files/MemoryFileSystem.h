// Files and folders in memory under a root ("mem:/"). Paths are looked up by key: the text
// after the root, without leading and trailing '/', in lower case, so letter case does not
// matter; listings show names with the case they were created with. A copy shares its data with
// the source until the copy is opened for writing; writes to the source show in the copy until then.
#pragma once
#include <map>
#include "engine/core/memory/MemLabel.h"
#include "engine/core/threads/Mutex.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystemHandler.h"

class MemoryFile;
class MemoryFileData;

class MemoryFileSystem : public FileSystemHandler
{
public:
    explicit MemoryFileSystem(const char* root);
    ~MemoryFileSystem() override;

    // A reader is refused while a writer has the file open, a writer while another writer has.
    // Mode 1 empties the file, mode 3 starts at its end.
    bool Open(FileEntry& entry, uint32_t mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, uint32_t origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;
    uint64_t Size(FileEntry& entry) override;

    // The root occurs anywhere in the path.
    bool IsHandled(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* Name() const override { return "Memory"; }
    // True when a node exists for the parent.
    bool GetParent(const char* path, core::string& parent) override;
    const char* LastPathComponent(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool HasAttribute4(FileEntry& entry) override;
    bool IsSymLink(FileEntry&) override { return false; }
    int64_t LastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;   // open for writing
    bool SetAttributes(const char* path, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(const char* path) override;
    bool CreateAsDir(FileEntry& entry) override;
    // A folder is deleted with everything below it only when recursive; open files keep their
    // data.
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteTree(FileEntry&) override { return false; }
    bool ResolveRealPath(const char*, FileEntry&) override { return false; }
    bool Lock(FileEntry& entry, uint32_t operation) override;
    bool Copy(FileEntry& source, FileEntry& destination) override;
    // Moves a file or a folder with everything below it.
    bool Move(FileEntry& source, FileEntry& destination) override;
    bool ExistsUnlessFlag(FileEntry&, uint32_t) override { return false; }
    bool Locate(FileEntry&, core::string&, uint64_t&, uint64_t&) override { return false; }
    bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t& totalSize, uint32_t flags) override;
    bool Touch(FileEntry& entry) override;
    bool Exists(const char* path) override;

private:
    enum NodeState : uint32_t
    {
        kNodeOpenForReading = 1,
        kNodeOpenForWriting = 2,
        kNodeClosed = 8,
    };

    struct Node
    {
        MemoryFileData* data;   // one reference; null for a folder
        int64_t lastModified;
        uint32_t state;
        uint32_t attributes;
        bool shared;            // the data came from Copy: clone before writing
        core::string name;      // the path with its letter case, when it differs from the key
    };
    using NodeMap = std::map<core::string, Node*>;

    // The key and the case-preserving relative path of a path.
    core::string KeyOf(const char* path, core::string* name = nullptr) const;
    Node* FindNode(const core::string& key);
    // Gets or creates the node; a new one is a folder or an empty file.
    Node* CreateNode(const char* path, bool asFolder);
    void DestroyNode(NodeMap::iterator node);
    // Whether key names something below folderKey (the root holds every other key).
    static bool IsBelow(const core::string& key, const core::string& folderKey);
    static MemoryFile* FileOf(FileEntry& entry);

    Mutex m_Mutex;   // the map and every node
    NodeMap m_Nodes;
    core::string m_Root;
};

// Wraps caller memory (not copied; freed with the label when ownership is taken) in an open
// memory file and returns an entry for it (see CreateFileEntryForIFile).
FileEntry CreateMemoryFileEntry(MemLabelId label, uint32_t mode, void* memory, uint64_t length, bool takeOwnership);
