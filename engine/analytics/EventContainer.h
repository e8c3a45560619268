// The events of one session header that were queued together: filled in memory by the event
// producer, kept on disk as one folder under the archive folder ("ArchivedEvents") until the
// dispatcher has delivered them and deletes it, so unsent events survive a restart.
//
// Folder NAME = "%llu.%08x" of the id (creation second × 100000 + a process-wide counter) and
// the XXH32 of the session header. Files: "s" session header, "g" group, "e" events (one per line,
// "(flags)" before a flagged one, "(s)|" and "(g)|" lines for header and group), "p" progress,
// "c" event count, "d" done. Every file is written to a temporary sibling and renamed over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ContainerContent
{
    std::string headerText;
    std::string groupText;
    std::vector<std::string> events;
    std::vector<uint32_t> flags;
    uint64_t flaggedCount = 0;   // events with flag bit 0 (flush at once)

    void Clear() { *this = ContainerContent(); }
    void Append(std::string event, uint32_t eventFlags);
    // One line of the "e" file, without its line feed.
    void ParseLine(std::string_view line);
};

enum EventFlags : uint32_t
{
    kEventFlagFlush = 1u << 0,
    kEventFlagSave = 1u << 1,
    kEventFlagAcceptWhileStopped = 1u << 2,
};

class EventContainer
{
public:
    explicit EventContainer(std::string folder = std::string()) : m_Folder(std::move(folder)) {}

    void Reset();
    void SetFolder(const std::string& folder) { m_Folder = folder; }
    void SetSessionHeader(const std::string& text);
    void SetGroup(const std::string& text);
    void AddEvent(const std::string& eventJson, uint32_t flags);
    // True when the header or the events reached the disk; a failure keeps the container dirty.
    bool Save();
    // Reads the folder NAME through the caller's buffer; false for a name that is not one plain
    // path component.
    bool Load(const std::string& name, char* buffer, size_t bufferSize);
    bool WriteProgress();
    // Writes the "d" marker: the container is delivered.
    bool MarkDone();

    const std::string& GetFolder() const { return m_Folder; }
    const std::string& GetName() const { return m_Name; }
    std::string GetPath() const { return m_Folder + "/" + m_Name; }
    const std::string& GetSessionHeader() const { return m_SessionHeader.empty() ? m_Content.headerText : m_SessionHeader; }
    const std::string& GetGroup() const { return m_Group.empty() ? m_Content.groupText : m_Group; }
    size_t GetEventCount() const { return m_Content.events.size(); }
    const ContainerContent& GetContent() const { return m_Content; }
    uint64_t GetId() const { return m_Id; }
    uint32_t GetCreatedSeconds() const { return m_CreatedSeconds; }
    uint32_t GetCounter() const { return m_Counter; }
    uint64_t SessionKey() const { return SessionKeyOfName(m_Name); }
    bool IsDirty() const { return m_Dirty; }

    // The number after the first full stop, read as decimal up to the first other character.
    static uint64_t SessionKeyOfName(const std::string& name);
    static bool IsPlainName(const std::string& name);

    bool inUse = false;
    bool kept = false;
    uint64_t progress = 0;   // events already in delivered or in-flight batches

private:
    void AssignId();
    bool WriteFile(const char* fileName, std::string_view contents) const;
    bool ReadEvents(char* buffer, size_t bufferSize);

    std::string m_Folder;
    std::string m_Name;
    std::string m_Group;
    std::string m_SessionHeader;
    ContainerContent m_Content;
    bool m_Dirty = false;
    bool m_HeaderChanged = false;
    uint64_t m_Id = 0;
    uint32_t m_CreatedSeconds = 0;
    uint32_t m_Counter = 0;
};

// The wall clock that stamps new containers (seconds since 1970); tests install their own.
typedef uint64_t (*EventContainerClock)();
void SetEventContainerClock(EventContainerClock clock);
uint64_t EventContainerNow();
