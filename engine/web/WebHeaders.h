// Request and response headers, response records, the redirect count and the method names.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Equal when the lengths match and the bytes match after folding 'A'..'Z' to lower case.
bool HeaderCompare(std::string_view a, std::string_view b);

struct HeaderEntry
{
    std::string name;
    std::string value;
};

class HeaderHelper
{
public:
    // The first entry whose name matches, or null.
    const HeaderEntry* Find(std::string_view name) const;
    // The value of Find, or null.
    const char* GetHeaderValue(std::string_view name) const;
    // Appends a new name; an existing one gets the value (replace) or ",value" appended.
    void Set(std::string_view name, std::string_view value, bool replace);
    const std::vector<HeaderEntry>& GetEntries() const { return m_Entries; }
    size_t GetCount() const { return m_Entries.size(); }

private:
    std::vector<HeaderEntry> m_Entries;
};

// One response: its status and headers. The transport thread writes it while the request runs.
class StatusHelper
{
public:
    int64_t GetStatus() const { return m_Status.load(std::memory_order_acquire); }
    void SetStatus(int64_t code) { m_Status.store(code, std::memory_order_release); }
    bool IsError() const { return GetStatus() > 399; }
    bool IsFinal() const;
    bool IsRedirect() const;

    HeaderHelper headers;

private:
    std::atomic<int64_t> m_Status{0};
};

bool IsRedirectStatus(int64_t status);
// A redirect status counts only with a "Location"; then IsRedirect decides.
bool ShouldFollow(const StatusHelper& record);
// 302 and 303 turn the next hop into a GET.
inline bool NeedsGet(int64_t status) { return status == 302 || status == 303; }

// One record per transmission; records never move, so a transport may keep a pointer to the last.
class ResponseHelper
{
public:
    StatusHelper& Append();
    size_t GetCount() const;
    // Null when there is none.
    StatusHelper* GetLast();
    const StatusHelper* GetLast() const;
    const StatusHelper* Get(size_t index) const;
    // The last record's status, 0 without records.
    int64_t GetResponseCode() const;

private:
    mutable std::mutex m_Mutex;
    std::deque<StatusHelper> m_Records;
};

class RedirectHelper
{
public:
    static constexpr int32_t kDefaultLimit = 32;
    static constexpr int32_t kMaximumLimit = 128;

    // 29 for a limit above 128 or below the count already followed; a negative limit is unlimited.
    int32_t SetLimit(int32_t limit);
    int32_t GetLimit() const { return m_Limit; }
    uint32_t GetFollowed() const { return m_Followed; }
    // Counts a redirect status; 18 once the count passes the limit.
    int32_t OnResponse(int64_t status);

private:
    int32_t m_Limit = kDefaultLimit;
    uint32_t m_Followed = 0;
};

enum WebRequestMethod : int32_t
{
    kWebRequestMethodGet = 0,
    kWebRequestMethodPost = 1,
    kWebRequestMethodPut = 2,
    kWebRequestMethodHead = 3,
    kWebRequestMethodCustom = 4,
};

// "GET", "POST", "PUT", "HEAD", the custom name for 4, "unknown" for anything else.
const char* GetWebRequestMethodName(int32_t method, const std::string& customMethod);

// The validated setter: 0, or 32 (name), 33 (value), 34 (a name the client owns). A refused
// header leaves the list as it was. Folded lines (CR LF and a blank) are stored as one space.
int32_t SetRequestHeader(HeaderHelper& headers, std::string_view name, std::string_view value, bool replace);
bool IsValidHeaderName(std::string_view name);
bool IsValidHeaderValue(std::string_view value, bool allowComments);
// Names the client writes itself or that only the system may set; compared without letter case.
bool IsSystemHeaderName(std::string_view name);
