// The synchronous stream manager: every transfer completes inside the call that starts it.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include "platform/linux/wwise/AkStandIn.h"

namespace AK
{
namespace
{
class SyncFileStream : public FileStream
{
public:
    SyncFileStream(FILE* file, SyncStreamManager& owner) : m_File(file), m_Owner(owner) {}
    ~SyncFileStream() override { std::fclose(m_File); }

    uint32_t BlockSize() override { return m_Owner.blockSize; }
    uint64_t FileSize() override
    {
        long here = std::ftell(m_File);
        std::fseek(m_File, 0, SEEK_END);
        long end = std::ftell(m_File);
        std::fseek(m_File, here, SEEK_SET);
        return static_cast<uint64_t>(end);
    }

    AKRESULT Read(void* buffer, uint32_t size, bool, int8_t, float, uint32_t* transferred) override
    {
        *transferred = 0;
        if (m_Owner.failReadAfter >= 0 && static_cast<int64_t>(m_Owner.bytesRead + size) > m_Owner.failReadAfter)
        {
            m_Status = kStreamError;
            return ResultFail;
        }
        if (m_Owner.shortReadLimit != 0 && size > m_Owner.shortReadLimit)
            size = m_Owner.shortReadLimit;
        size_t got = std::fread(buffer, 1, size, m_File);
        *transferred = static_cast<uint32_t>(got);
        m_Owner.bytesRead += got;
        m_Status = kStreamCompleted;
        return ResultSuccess;
    }

    AKRESULT SetPosition(int64_t offset, bool fromCurrent, int64_t* realMove) override
    {
        long before = std::ftell(m_File);
        std::fseek(m_File, 0, SEEK_END);
        long end = std::ftell(m_File);
        long target = fromCurrent ? before + static_cast<long>(offset) : static_cast<long>(offset);
        if (target > end)
            target = end;
        if (target < 0)
            target = 0;
        std::fseek(m_File, target, SEEK_SET);
        if (realMove != nullptr)
            *realMove = target - (fromCurrent ? before : 0);
        return ResultSuccess;
    }

    StreamStatus WaitForPendingOperation() override { return m_Status; }
    StreamStatus Status() override { return m_Status; }
    void Cancel() override {}
    void Destroy() override { delete this; }

private:
    FILE* m_File;
    SyncStreamManager& m_Owner;
    StreamStatus m_Status = kStreamIdle;
};
} // namespace

AKRESULT SyncStreamManager::Open(const char* fileName, const FileOpenFlags& flags, FileStream** stream)
{
    *stream = nullptr;
    ++opens;
    if (failOpen)
        return ResultFail;
    // The folders added last are searched first, the base folder last.
    std::vector<std::string> folders(basePaths.rbegin(), basePaths.rend());
    folders.push_back(baseFolder);
    for (const std::string& folder : folders)
    {
        std::string path = folder.empty() ? std::string() : folder + "/";
        if (flags.languageSpecific)
            path += language + "/";
        path += fileName;
        if (FILE* file = std::fopen(path.c_str(), "rb"))
        {
            openedPaths.push_back(path);
            *stream = new SyncFileStream(file, *this);
            return ResultSuccess;
        }
    }
    return ResultFail;
}

AKRESULT SyncStreamManager::Open(uint32_t fileID, const FileOpenFlags& flags, FileStream** stream)
{
    std::string name = std::to_string(fileID) + (flags.codecID == 0 ? ".bnk" : ".wem");
    return Open(name.c_str(), flags, stream);
}

SyncStreamManager& StandInStreamManager()
{
    static SyncStreamManager manager;
    return manager;
}

namespace
{
std::vector<std::pair<LanguageChangeHandler, void*>>& LanguageHandlers()
{
    static std::vector<std::pair<LanguageChangeHandler, void*>> handlers;
    return handlers;
}
} // namespace

void SetCurrentLanguage(const char* language)
{
    StandInStreamManager().language = language != nullptr ? language : "";
    // A copy: a handler may add or remove handlers.
    const auto handlers = LanguageHandlers();
    for (const auto& [handler, cookie] : handlers)
        handler(GetCurrentLanguage(), cookie);
}

const char* GetCurrentLanguage()
{
    return StandInStreamManager().language.c_str();
}

void AddLanguageChangeHandler(LanguageChangeHandler handler, void* cookie)
{
    LanguageHandlers().emplace_back(handler, cookie);
}

void RemoveLanguageChangeHandler(LanguageChangeHandler handler, void* cookie)
{
    std::erase(LanguageHandlers(), std::make_pair(handler, cookie));
}
} // namespace AK
