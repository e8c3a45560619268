#include "engine/files/HandlerChain.h"

#include "engine/files/FileEntry.h"

template<class Question>
bool HandlerChain::Ask(Question question)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (question(*m_Handlers[i]))
            return true;
    }
    return false;
}

FileSystemHandler* HandlerChain::FirstHolding(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (m_Handlers[i]->Exists(path))
            return m_Handlers[i];
    }
    return nullptr;
}

bool HandlerChain::Open(FileEntry& entry, uint32_t mode, uint32_t flags)
{
    return Ask([&](FileSystemHandler& h) { return h.Open(entry, mode, flags); });
}

bool HandlerChain::ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool HandlerChain::Read(FileEntry&, uint64_t, void*, uint64_t& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool HandlerChain::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool HandlerChain::Write(FileEntry&, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

uint64_t HandlerChain::Size(FileEntry& entry)
{
    FileSystemHandler* holder = FirstHolding(entry.path);
    return holder != nullptr ? holder->Size(entry) : 0;
}

bool HandlerChain::IsHandled(const char* path)
{
    return Ask([&](FileSystemHandler& h) { return h.IsHandled(path); });
}

core::string HandlerChain::ToAbsolute(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        core::string absolute = m_Handlers[i]->ToAbsolute(path);
        if (!(absolute == path))
            return absolute;
    }
    return core::string(path);
}

bool HandlerChain::IsAbsolute(const char* path)
{
    return Ask([&](FileSystemHandler& h) { return h.IsAbsolute(path); });
}

void HandlerChain::AttachEntry(FileEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

bool HandlerChain::GetParent(const char* path, core::string& parent)
{
    return Ask([&](FileSystemHandler& h) { return h.GetParent(path, parent); });
}

const char* HandlerChain::LastPathComponent(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (const char* component = m_Handlers[i]->LastPathComponent(path))
            return component;
    }
    return nullptr;
}

bool HandlerChain::IsDirectory(FileEntry& entry)
{
    FileSystemHandler* holder = FirstHolding(entry.path);
    return holder != nullptr && holder->IsDirectory(entry);
}

bool HandlerChain::HasAttribute4(FileEntry& entry)
{
    FileSystemHandler* holder = FirstHolding(entry.path);
    return holder != nullptr && holder->HasAttribute4(entry);
}

bool HandlerChain::IsSymLink(FileEntry& entry)
{
    FileSystemHandler* holder = FirstHolding(entry.path);
    return holder != nullptr && holder->IsSymLink(entry);
}

int64_t HandlerChain::LastModified(FileEntry& entry)
{
    FileSystemHandler* holder = FirstHolding(entry.path);
    return holder != nullptr ? holder->LastModified(entry) : 0;
}

bool HandlerChain::IsLocked(FileEntry& entry)
{
    return Ask([&](FileSystemHandler& h) { return h.IsLocked(entry); });
}

bool HandlerChain::SetAttributes(const char* path, uint32_t mask, uint32_t values)
{
    return Ask([&](FileSystemHandler& h) { return h.SetAttributes(path, mask, values); });
}

bool HandlerChain::CreateAsFile(const char* path)
{
    return Ask([&](FileSystemHandler& h) { return h.CreateAsFile(path); });
}

bool HandlerChain::CreateAsDir(FileEntry& entry)
{
    return Ask([&](FileSystemHandler& h) { return h.CreateAsDir(entry); });
}

bool HandlerChain::Delete(FileEntry& entry, bool recursive)
{
    return Ask([&](FileSystemHandler& h) { return h.Delete(entry, recursive); });
}

bool HandlerChain::ResolveRealPath(const char* path, FileEntry& resolved)
{
    return Ask([&](FileSystemHandler& h) { return h.ResolveRealPath(path, resolved); });
}

bool HandlerChain::Lock(FileEntry& entry, uint32_t operation)
{
    return Ask([&](FileSystemHandler& h) { return h.Lock(entry, operation); });
}

bool HandlerChain::Copy(FileEntry& source, FileEntry& destination)
{
    return Ask([&](FileSystemHandler& h) { return h.Copy(source, destination); });
}

bool HandlerChain::Move(FileEntry& source, FileEntry& destination)
{
    return Ask([&](FileSystemHandler& h) { return h.Move(source, destination); });
}

bool HandlerChain::ExistsUnlessFlag(FileEntry& entry, uint32_t flags)
{
    return Ask([&](FileSystemHandler& h) { return h.ExistsUnlessFlag(entry, flags); });
}

bool HandlerChain::Locate(FileEntry& entry, core::string& filePath, uint64_t& offset, uint64_t& size)
{
    return Ask([&](FileSystemHandler& h) { return h.Locate(entry, filePath, offset, size); });
}

bool HandlerChain::Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t& totalSize, uint32_t flags)
{
    bool listed = false;
    for (size_t i = m_Handlers.size(); i-- > 0;)
        listed |= m_Handlers[i]->Enumerate(path, list, recursive, totalSize, flags);
    return listed;
}

bool HandlerChain::Exists(const char* path)
{
    return Ask([&](FileSystemHandler& h) { return h.Exists(path); });
}
