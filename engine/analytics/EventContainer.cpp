#include "engine/analytics/EventContainer.h"
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>
#include "engine/analytics/AnalyticsFiles.h"
#include "engine/core/system/FileUtilities.h"

namespace
{
constexpr uint32_t kHeaderHashSeed = 0x8f37154b;

uint64_t SystemSeconds()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

EventContainerClock s_Clock = &SystemSeconds;
// Only the analytics worker makes containers.
uint16_t s_Counter = 0;

uint64_t LeadingDecimal(std::string_view text)
{
    uint64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + uint64_t(c - '0');
    }
    return value;
}

bool ReadWhole(const std::string& path, std::string& contents)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    contents.clear();
    char block[1024];
    size_t read;
    while ((read = std::fread(block, 1, sizeof(block), file)) > 0)
        contents.append(block, read);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool WriteAll(int fd, std::string_view contents)
{
    size_t done = 0;
    while (done < contents.size())
    {
        ssize_t written = ::write(fd, contents.data() + done, contents.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}
} // namespace

void SetEventContainerClock(EventContainerClock clock)
{
    s_Clock = clock != nullptr ? clock : &SystemSeconds;
}

uint64_t EventContainerNow()
{
    return s_Clock();
}

void ContainerContent::Append(std::string event, uint32_t eventFlags)
{
    events.push_back(std::move(event));
    flags.push_back(eventFlags);
    if ((eventFlags & kEventFlagFlush) != 0)
        ++flaggedCount;
}

void ContainerContent::ParseLine(std::string_view line)
{
    if (line.empty())
        return;
    if (line.substr(0, 4) == "(s)|")
    {
        headerText.assign(line.substr(4));
        return;
    }
    if (line.substr(0, 4) == "(g)|")
    {
        groupText.assign(line.substr(4));
        return;
    }
    if (line[0] == '(')
    {
        size_t close = line.find(')');
        std::string_view digits = close == std::string_view::npos ? std::string_view() : line.substr(1, close - 1);
        bool numeric = !digits.empty() && digits.size() <= 10 && digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (numeric && LeadingDecimal(digits) <= UINT32_MAX)
        {
            Append(std::string(line.substr(close + 1)), uint32_t(LeadingDecimal(digits)));
            return;
        }
    }
    Append(std::string(line), 0);
}

void EventContainer::Reset()
{
    std::string folder = m_Folder;
    *this = EventContainer(folder);
}

void EventContainer::SetSessionHeader(const std::string& text)
{
    m_SessionHeader = text;
    m_Content.headerText = text;
    m_HeaderChanged = true;
}

void EventContainer::SetGroup(const std::string& text)
{
    m_Group = text;
    m_Content.groupText = text;
    m_HeaderChanged = true;
}

void EventContainer::AssignId()
{
    if (m_Id != 0)
        return;
    m_CreatedSeconds = uint32_t(s_Clock());
    m_Counter = s_Counter++;
    m_Id = uint64_t(m_CreatedSeconds) * 100000 + m_Counter;
}

void EventContainer::AddEvent(const std::string& eventJson, uint32_t flags)
{
    m_Content.Append(eventJson, flags);
    AssignId();
    m_Dirty = true;
}

bool EventContainer::IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

uint64_t EventContainer::SessionKeyOfName(const std::string& name)
{
    size_t stop = name.find('.');
    return stop == std::string::npos ? 0 : LeadingDecimal(std::string_view(name).substr(stop + 1));
}

// A temporary sibling, written whole, flushed and renamed over: a short write never leaves a
// mixture of old and new contents.
bool EventContainer::WriteFile(const char* fileName, std::string_view contents) const
{
    std::string path = GetPath() + "/" + fileName;
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        SetPathFlags(temporary.c_str(), kAnalyticsExcludeFromBackup, kAnalyticsExcludeFromBackup);
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool EventContainer::Save()
{
    if (m_Name.empty())
    {
        AssignId();
        const std::string& header = GetSessionHeader();
        char name[48];
        std::snprintf(name, sizeof(name), "%" PRIu64 ".%08x", m_Id, XXH32(header.data(), header.size(), kHeaderHashSeed));
        m_Name = name;
    }
    if (::mkdir(GetPath().c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    bool ok = true;
    if (m_HeaderChanged)
    {
        ok = WriteFile("s", GetSessionHeader());
        if (ok && !GetGroup().empty())
            ok = WriteFile("g", GetGroup());
    }
    if (ok && progress != 0)
        ok = WriteFile("p", std::to_string(progress));
    if (ok)
        ok = WriteFile("c", std::to_string(m_Content.events.size()));
    if (ok)
    {
        std::string lines;
        if (!m_Content.headerText.empty())
            lines += "(s)|" + m_Content.headerText + "\n";
        if (!m_Content.groupText.empty())
            lines += "(g)|" + m_Content.groupText + "\n";
        for (size_t i = 0; i < m_Content.events.size(); ++i)
        {
            if (m_Content.flags[i] != 0)
                lines += "(" + std::to_string(m_Content.flags[i]) + ")";
            lines += m_Content.events[i];
            lines += "\n";
        }
        ok = WriteFile("e", lines);
    }
    // A failed save keeps the container dirty, so the next hand-over writes it again.
    if (ok)
    {
        m_Dirty = false;
        m_HeaderChanged = false;
    }
    return ok;
}

bool EventContainer::WriteProgress()
{
    return !m_Name.empty() && WriteFile("p", std::to_string(progress));
}

bool EventContainer::MarkDone()
{
    return !m_Name.empty() && WriteFile("d", "");
}

bool EventContainer::ReadEvents(char* buffer, size_t bufferSize)
{
    m_Content.Clear();
    if (buffer == nullptr || bufferSize == 0)
        return false;
    int fd = ::open((GetPath() + "/e").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
    {
        ::close(fd);
        return false;
    }
    uint64_t remaining = uint64_t(info.st_size);
    std::string partial;
    bool ok = true;
    while (remaining > 0)
    {
        ssize_t read = ::read(fd, buffer, bufferSize);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
        {
            ok = false;
            break;
        }
        remaining -= uint64_t(read) < remaining ? uint64_t(read) : remaining;
        std::string_view chunk(buffer, size_t(read));
        size_t start = 0;
        for (size_t newline = chunk.find('\n'); newline != std::string_view::npos; newline = chunk.find('\n', start))
        {
            if (partial.empty())
            {
                m_Content.ParseLine(chunk.substr(start, newline - start));
            }
            else
            {
                partial.append(chunk.substr(start, newline - start));
                m_Content.ParseLine(partial);
                partial.clear();
            }
            start = newline + 1;
        }
        partial.append(chunk.substr(start));
    }
    ::close(fd);
    // An unterminated last line is a cut write: it is not an event.
    return ok;
}

bool EventContainer::Load(const std::string& name, char* buffer, size_t bufferSize)
{
    if (!IsPlainName(name))
        return false;
    m_Name = name;
    m_Id = LeadingDecimal(name);
    m_CreatedSeconds = uint32_t(m_Id / 100000);
    m_Counter = uint32_t(m_Id % 100000);
    bool eventsRead = ReadEvents(buffer, bufferSize);
    bool headerRead = ReadWhole(GetPath() + "/s", m_SessionHeader);
    if (!headerRead)
        m_SessionHeader.clear();
    if (!ReadWhole(GetPath() + "/g", m_Group))
        m_Group.clear();
    std::string progressText;
    progress = ReadWhole(GetPath() + "/p", progressText) ? uint64_t(std::strtoll(progressText.c_str(), nullptr, 10)) : 0;
    if (int64_t(progress) < 0)
        progress = 0;
    bool ok = eventsRead || headerRead;
    if (ok)
    {
        m_Dirty = false;
        m_HeaderChanged = false;
    }
    return ok;
}
