#include "engine/files/MemoryFileSystem.h"

#include <cstring>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/text/StringCompare.h"
#include "engine/files/IFileAdapter.h"
#include "engine/files/MemoryFile.h"
#include "engine/files/MultiBlocksMemoryFileData.h"
#include "engine/files/SingleBlockMemoryFileData.h"

namespace
{
bool StartsWithKey(const core::string& key, const core::string& prefix)
{
    return std::string_view(key).starts_with(std::string_view(prefix));
}
}

MemoryFileSystem::MemoryFileSystem(const char* root) : m_Root(root, std::strlen(root), kMemFile)
{
    if (!m_Root.empty() && m_Root.back() == '/')
        m_Root.erase(m_Root.size() - 1);
    CreateNode("", true);
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& [key, node] : m_Nodes)
    {
        if (node->data != nullptr)
            node->data->Release();
        REDER_DELETE(node, kMemFile);
    }
}

core::string MemoryFileSystem::KeyOf(const char* path, core::string* name) const
{
    const char* root = FindSubstring(path, m_Root.c_str());
    const char* rest = root != nullptr ? root + m_Root.size() : path;
    while (*rest == '/')
        ++rest;
    std::string_view relative(rest);
    if (!relative.empty() && relative.back() == '/')
        relative.remove_suffix(1);
    if (name != nullptr)
        *name = relative;
    core::string key(relative, kMemFile);
    for (char& c : key)
        c = ToLowerAscii(c);
    return key;
}

MemoryFileSystem::Node* MemoryFileSystem::FindNode(const core::string& key)
{
    NodeMap::iterator found = m_Nodes.find(key);
    return found != m_Nodes.end() ? found->second : nullptr;
}

MemoryFileSystem::Node* MemoryFileSystem::CreateNode(const char* path, bool asFolder)
{
    core::string name;
    const core::string key = KeyOf(path, &name);
    auto [slot, inserted] = m_Nodes.try_emplace(key, nullptr);
    if (!inserted)
        return slot->second;
    Node* node = REDER_NEW(Node, kMemFile)();
    node->data = asFolder ? nullptr : REDER_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
    node->lastModified = 0;
    node->state = kNodeClosed;
    node->attributes = 0;
    node->shared = false;
    if (!(name == key))
        node->name = name;
    slot->second = node;
    return node;
}

void MemoryFileSystem::DestroyNode(NodeMap::iterator node)
{
    if (node->second->data != nullptr)
        node->second->data->Release();
    REDER_DELETE(node->second, kMemFile);
    m_Nodes.erase(node);
}

bool MemoryFileSystem::IsBelow(const core::string& key, const core::string& folderKey)
{
    if (folderKey.empty())
        return !key.empty();
    return key.size() > folderKey.size() && StartsWithKey(key, folderKey) && key[folderKey.size()] == '/';
}

MemoryFile* MemoryFileSystem::FileOf(FileEntry& entry)
{
    return static_cast<MemoryFile*>(entry.handle);
}

bool MemoryFileSystem::Open(FileEntry& entry, uint32_t mode, uint32_t)
{
    if (mode > kFileAppend)
        return false;
    MemoryFile* file = nullptr;
    bool isFolder = false;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (mode == kFileRead)
        {
            Node* node = FindNode(KeyOf(entry.path));
            if (node == nullptr || (node->data != nullptr && node->state == kNodeOpenForWriting))
                return false;
            isFolder = node->data == nullptr;
            if (!isFolder)
            {
                node->state = kNodeOpenForReading;
                file = REDER_NEW(MemoryFile, kMemFile)(kMemFile, node->data, kFileRead);
            }
        }
        else
        {
            Node* node = CreateNode(entry.path, false);
            if (node->data == nullptr || node->state == kNodeOpenForWriting)
                return false;
            if (node->shared)
            {
                // Copy on write: the other holders keep what they had.
                if (MemoryFileData* clone = node->data->CloneData())
                {
                    node->data->Release();
                    node->data = clone;
                }
                node->shared = false;
            }
            node->state = kNodeOpenForWriting;
            file = REDER_NEW(MemoryFile, kMemFile)(kMemFile, node->data, mode);
            if (mode == kFileWrite)
                file->SetLength(0);
            else if (mode == kFileAppend)
                file->Seek(0, kSeekEnd);
        }
    }
    if (isFolder)
    {
        // A folder has no bytes to open.
        entry.error = kFileErrorOther;
        return false;
    }
    entry.handler = this;
    entry.accessor = this;
    entry.handle = file;
    return true;
}

bool MemoryFileSystem::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->ReadAt(offset, size, buffer, bytesRead);
}

bool MemoryFileSystem::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool MemoryFileSystem::WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->WriteAt(offset, size, data, bytesWritten);
}

bool MemoryFileSystem::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Write(size, data, bytesWritten);
}

bool MemoryFileSystem::Close(FileEntry& entry)
{
    MemoryFile* file = FileOf(entry);
    if (file == nullptr)
        return true;
    REDER_DELETE(file, kMemFile);
    entry.handle = nullptr;
    entry.error = kFileErrorNone;
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.path));
    if (node == nullptr)
        return true;
    if (node->data == nullptr || node->data->GetRefCount() == 1)
    {
        node->state = kNodeClosed;
        return true;
    }
    // Nodes that share the data through Copy hold references too: the data is closed once only
    // they hold it, for every node that shares it.
    int nodeReferences = 0;
    for (const auto& [key, other] : m_Nodes)
        nodeReferences += other->data == node->data ? 1 : 0;
    if (node->data->GetRefCount() == nodeReferences)
    {
        for (auto& [key, other] : m_Nodes)
        {
            if (other->data == node->data)
                other->state = kNodeClosed;
        }
    }
    return true;
}

bool MemoryFileSystem::Seek(FileEntry& entry, int64_t offset, uint32_t origin)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::Position(FileEntry& entry)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

bool MemoryFileSystem::SetLength(FileEntry& entry, uint64_t length)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t MemoryFileSystem::Size(FileEntry& entry)
{
    if (MemoryFile* file = FileOf(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.path));
    return node != nullptr && node->data != nullptr ? node->data->GetDataSize() : 0;
}

bool MemoryFileSystem::IsHandled(const char* path)
{
    return FindSubstring(path, m_Root.c_str()) != nullptr;
}

core::string MemoryFileSystem::ToAbsolute(const char* path)
{
    return JoinPathNames(m_Root, path);
}

bool MemoryFileSystem::IsAbsolute(const char* path)
{
    return StartsWith(path, m_Root.c_str());
}

void MemoryFileSystem::AttachEntry(FileEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

bool MemoryFileSystem::GetParent(const char* path, core::string& parent)
{
    parent = GetParentPath(path);
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(KeyOf(parent.c_str())) != nullptr;
}

const char* MemoryFileSystem::LastPathComponent(const char* path)
{
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

bool MemoryFileSystem::IsDirectory(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.path));
    return node != nullptr && node->data == nullptr;
}

bool MemoryFileSystem::HasAttribute4(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.path));
    return node != nullptr && (node->attributes & 4) != 0;
}

int64_t MemoryFileSystem::LastModified(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.path));
    return node != nullptr ? node->lastModified : 0;
}

bool MemoryFileSystem::IsLocked(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.path));
    return node != nullptr && node->data != nullptr && node->state == kNodeOpenForWriting;
}

bool MemoryFileSystem::SetAttributes(const char* path, uint32_t mask, uint32_t values)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(path));
    if (node == nullptr)
        return false;
    node->attributes = (values & mask) | (node->attributes & ~mask);
    return true;
}

bool MemoryFileSystem::CreateAsFile(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    if (FindNode(KeyOf(path)) != nullptr)
        return false;
    CreateNode(path, false);
    return true;
}

bool MemoryFileSystem::CreateAsDir(FileEntry& entry)
{
    const core::string path = RemoveLeadingSlash(entry.path);
    Mutex::AutoLock lock(m_Mutex);
    if (FindNode(KeyOf(path.c_str())) != nullptr)
    {
        entry.error = kFileErrorAlreadyExists;
        return false;
    }
    CreateNode(path.c_str(), true);
    entry.error = kFileErrorNone;
    return true;
}

bool MemoryFileSystem::Delete(FileEntry& entry, bool recursive)
{
    const core::string key = KeyOf(entry.path);
    if (key.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    NodeMap::iterator found = m_Nodes.find(key);
    if (found == m_Nodes.end())
        return false;
    if (found->second->data == nullptr)
    {
        dynamic_array<NodeMap::iterator> children(kMemTempAlloc);
        for (NodeMap::iterator it = std::next(found); it != m_Nodes.end() && StartsWithKey(it->first, key); ++it)
        {
            if (!IsBelow(it->first, key))
                continue;   // a sibling whose name merely starts the same way
            if (!recursive)
                return false;
            children.push_back(it);
        }
        for (NodeMap::iterator child : children)
            DestroyNode(child);
    }
    DestroyNode(found);
    return true;
}

bool MemoryFileSystem::Lock(FileEntry&, uint32_t)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Copy(FileEntry& source, FileEntry& destination)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* from = FindNode(KeyOf(source.path));
    if (from == nullptr || from->data == nullptr || from->state == kNodeOpenForWriting)
        return false;
    Node* to = CreateNode(destination.path, true);
    if (to == from)
        return false;
    if (to->data != nullptr)
        to->data->Release();
    from->data->Retain();
    to->data = from->data;
    // Only the copy clones before it is first written; the source goes on writing into the data
    // the copy shares until then.
    to->shared = true;
    return true;
}

bool MemoryFileSystem::Move(FileEntry& source, FileEntry& destination)
{
    core::string sourceName;
    const core::string sourceKey = KeyOf(source.path, &sourceName);
    if (sourceKey.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    core::string destinationName;
    const core::string destinationKey = KeyOf(destination.path, &destinationName);
    Node* existing = FindNode(destinationKey);
    NodeMap::iterator from = m_Nodes.find(sourceKey);
    if ((existing != nullptr && existing->data == nullptr) || from == m_Nodes.end())
        return false;
    if (existing != nullptr && (existing == from->second || existing->state == kNodeOpenForWriting))
        return false;
    // Neither into itself nor onto a place above it: new paths would land on nodes still to move.
    if (destinationKey == sourceKey || IsBelow(destinationKey, sourceKey) || IsBelow(sourceKey, destinationKey))
        return false;

    dynamic_array<NodeMap::iterator> moving(kMemTempAlloc);
    moving.push_back(from);
    if (from->second->data == nullptr)
    {
        for (NodeMap::iterator it = std::next(from); it != m_Nodes.end() && StartsWithKey(it->first, sourceKey); ++it)
        {
            if (!IsBelow(it->first, sourceKey))
                continue;
            if (it->second->data != nullptr && it->second->state == kNodeOpenForWriting)
                return false;
            moving.push_back(it);
        }
    }

    for (NodeMap::iterator it : moving)
    {
        Node* node = it->second;
        const core::string& name = node->name.empty() ? it->first : node->name;
        // Keys and names have the same length, so the part below the source lines up.
        const core::string newPath = destinationName + std::string_view(name).substr(sourceKey.size());
        Node* target = CreateNode(newPath.c_str(), true);
        if (target->data != nullptr)
            target->data->Release();
        target->data = node->data;
        target->lastModified = node->lastModified;
        target->attributes = node->attributes;
        target->shared = node->shared;
        REDER_DELETE(node, kMemFile);
        m_Nodes.erase(it);
    }
    return true;
}

bool MemoryFileSystem::Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t&, uint32_t flags)
{
    const bool absolute = IsAbsolute(path);
    const core::string key = KeyOf(path);
    Mutex::AutoLock lock(m_Mutex);
    NodeMap::iterator folder = m_Nodes.find(key);
    if (folder == m_Nodes.end())
        return false;
    const size_t childStart = key.empty() ? 0 : key.size() + 1;
    for (NodeMap::iterator it = std::next(folder); it != m_Nodes.end() && StartsWithKey(it->first, key); ++it)
    {
        if (!IsBelow(it->first, key))
            continue;
        if (!recursive && it->first.find('/', childStart) != core::string::npos)
            continue;
        const Node* node = it->second;
        const core::string& name = node->name.empty() ? it->first : node->name;
        const bool isDirectory = node->data == nullptr;
        // Memory files are never hidden: only the name rules of the flags apply.
        if (IsExcludedFromListing(LastPathComponent(name.c_str()), isDirectory, false, flags))
            continue;
        const core::string listed = absolute ? m_Root + "/" + std::string_view(name) : name;
        if (listed.size() > kMaxFilePathLength)
            continue;
        FileEntryInfo& info = list.EmplaceBack();
        std::memcpy(info.path, listed.c_str(), listed.size() + 1);
        info.lastModified = node->lastModified;
        info.isDirectory = isDirectory;
        info.isSymLink = 0;
        info.isHidden = 0;
    }
    return true;
}

bool MemoryFileSystem::Touch(FileEntry&)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Exists(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(KeyOf(path)) != nullptr;
}

FileEntry CreateMemoryFileEntry(MemLabelId label, uint32_t mode, void* memory, uint64_t length, bool takeOwnership)
{
    SingleBlockMemoryFileData* data = REDER_NEW(SingleBlockMemoryFileData, label)(label, memory, length, takeOwnership);
    MemoryFile* file = REDER_NEW(MemoryFile, label)(label, data, mode);
    data->Release();
    return CreateFileEntryForIFile(label, file, true);
}
