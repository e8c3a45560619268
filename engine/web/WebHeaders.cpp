#include "engine/web/WebHeaders.h"
#include <iterator>

namespace
{
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

bool StartsWithFolded(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && HeaderCompare(text.substr(0, prefix.size()), prefix);
}

const char* const kSystemHeaderNames[] = {
    "Accept-Charset", "Access-Control-Request-Headers", "Access-Control-Request-Method", "Connection", "Content-Length", "Date", "DNT",
    "Expect", "Host", "Keep-Alive", "Origin", "Referer", "TE", "Trailer", "Transfer-Encoding", "Upgrade", "Via", "X-Reder-Version",
};
static_assert(std::size(kSystemHeaderNames) == 18);

const char* const kNoCommentHeaderNames[] = {"Accept-Encoding", "Accept-Language", "From"};

bool IsTokenByte(unsigned char c)
{
    if (c < 33 || c > 126)
        return false;
    switch (c)
    {
    case '(': case ')': case '<': case '>': case '@': case ',': case ';': case ':': case '\\': case '"':
    case '/': case '[': case ']': case '?': case '=': case '{': case '}':
        return false;
    default:
        return true;
    }
}

// A fold (CR LF and a blank) becomes one space; the value was validated before.
std::string UnfoldValue(std::string_view value)
{
    std::string result;
    result.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i)
    {
        if (value[i] == '\r' && i + 2 < value.size() && value[i + 1] == '\n')
        {
            result.push_back(' ');
            i += 2;
            continue;
        }
        result.push_back(value[i]);
    }
    return result;
}
} // namespace

bool HeaderCompare(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

const HeaderEntry* HeaderHelper::Find(std::string_view name) const
{
    for (const HeaderEntry& entry : m_Entries)
    {
        if (HeaderCompare(entry.name, name))
            return &entry;
    }
    return nullptr;
}

const char* HeaderHelper::GetHeaderValue(std::string_view name) const
{
    const HeaderEntry* entry = Find(name);
    return entry != nullptr ? entry->value.c_str() : nullptr;
}

void HeaderHelper::Set(std::string_view name, std::string_view value, bool replace)
{
    HeaderEntry* entry = const_cast<HeaderEntry*>(Find(name));
    if (entry == nullptr)
    {
        m_Entries.push_back(HeaderEntry{std::string(name), std::string(value)});
        return;
    }
    if (replace)
    {
        entry->value.assign(value);
        return;
    }
    entry->value.push_back(',');
    entry->value.append(value);
}

bool IsRedirectStatus(int64_t status)
{
    return status >= 300 && status <= 308 && status != 304 && status != 306;
}

bool StatusHelper::IsRedirect() const
{
    return IsRedirectStatus(GetStatus());
}

bool StatusHelper::IsFinal() const
{
    int64_t status = GetStatus();
    if (IsRedirectStatus(status))
        return false;
    return status != 100 && status != 101;
}

bool ShouldFollow(const StatusHelper& record)
{
    // A redirect status without a target is an ordinary response: its status and body stand.
    if (record.headers.Find("Location") == nullptr)
        return false;
    return record.IsRedirect();
}

StatusHelper& ResponseHelper::Append()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Records.emplace_back();
}

size_t ResponseHelper::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Records.size();
}

StatusHelper* ResponseHelper::GetLast()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Records.empty() ? nullptr : &m_Records.back();
}

const StatusHelper* ResponseHelper::GetLast() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Records.empty() ? nullptr : &m_Records.back();
}

const StatusHelper* ResponseHelper::Get(size_t index) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return index < m_Records.size() ? &m_Records[index] : nullptr;
}

int64_t ResponseHelper::GetResponseCode() const
{
    const StatusHelper* last = GetLast();
    return last != nullptr ? last->GetStatus() : 0;
}

int32_t RedirectHelper::SetLimit(int32_t limit)
{
    if (limit > kMaximumLimit || m_Followed > uint32_t(limit))
        return 29;
    m_Limit = limit < 0 ? -1 : limit;
    return 0;
}

int32_t RedirectHelper::OnResponse(int64_t status)
{
    if (!IsRedirectStatus(status))
        return 0;
    ++m_Followed;
    if (m_Limit != -1 && m_Followed > uint32_t(m_Limit))
        return 18;
    return 0;
}

const char* GetWebRequestMethodName(int32_t method, const std::string& customMethod)
{
    switch (method)
    {
    case kWebRequestMethodGet: return "GET";
    case kWebRequestMethodPost: return "POST";
    case kWebRequestMethodPut: return "PUT";
    case kWebRequestMethodHead: return "HEAD";
    case kWebRequestMethodCustom: return customMethod.c_str();
    default: return "unknown";
    }
}

bool IsValidHeaderName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
    {
        if (!IsTokenByte(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool IsValidHeaderValue(std::string_view value, bool allowComments)
{
    bool quoted = false;
    int depth = 0;
    for (size_t i = 0; i < value.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '"')
        {
            quoted = !quoted;
            continue;
        }
        if (c == '\\')
        {
            if (!quoted || i + 1 >= value.size())
                return false;
            ++i;
            continue;
        }
        if (c == '\r')
        {
            if (i + 2 >= value.size() || value[i + 1] != '\n' || (value[i + 2] != ' ' && value[i + 2] != '\t'))
                return false;
            i += 2;
            continue;
        }
        if (!quoted && c == '(')
        {
            if (!allowComments)
                return false;
            ++depth;
            continue;
        }
        if (!quoted && c == ')')
        {
            if (depth == 0)
                return false;
            --depth;
            continue;
        }
        if (c < 32 || c >= 127)
            return false;
    }
    return !quoted && depth == 0;
}

bool IsSystemHeaderName(std::string_view name)
{
    if (StartsWithFolded(name, "sec-") || StartsWithFolded(name, "proxy-"))
        return true;
    for (const char* system : kSystemHeaderNames)
    {
        if (HeaderCompare(name, system))
            return true;
    }
    return false;
}

int32_t SetRequestHeader(HeaderHelper& headers, std::string_view name, std::string_view value, bool replace)
{
    if (!IsValidHeaderName(name))
        return 32;
    bool allowComments = true;
    for (const char* noComment : kNoCommentHeaderNames)
    {
        if (HeaderCompare(name, noComment))
            allowComments = false;
    }
    if (!IsValidHeaderValue(value, allowComments))
        return 33;
    if (IsSystemHeaderName(name))
        return 34;
    headers.Set(name, UnfoldValue(value), replace);
    return 0;
}
