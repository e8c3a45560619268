#include "engine/web/WebUrl.h"
#include "engine/core/text/UriReference.h"
#include <cctype>
#include <vector>

namespace
{
std::string ToLower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

bool ParseUrl(const std::string& url, ParsedUrl& parsed)
{
    UriParts parts = SplitUri(url);
    if (!parts.hasScheme || !parts.hasAuthority)
        return false;
    parsed = ParsedUrl();
    parsed.scheme = ToLower(parts.scheme);
    std::string authority = parts.authority;
    size_t at = authority.rfind('@');
    if (at != std::string::npos)
    {
        parsed.hasUserInfo = true;
        std::string userInfo = authority.substr(0, at);
        size_t colon = userInfo.find(':');
        parsed.user = userInfo.substr(0, colon);
        if (colon != std::string::npos)
            parsed.password = userInfo.substr(colon + 1);
        authority = authority.substr(at + 1);
    }
    std::string portText;
    if (!authority.empty() && authority[0] == '[')
    {
        size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        parsed.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size())
        {
            if (authority[close + 1] != ':')
                return false;
            portText = authority.substr(close + 2);
        }
    }
    else
    {
        size_t colon = authority.rfind(':');
        parsed.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            portText = authority.substr(colon + 1);
    }
    if (!portText.empty())
    {
        uint32_t port = 0;
        for (char c : portText)
        {
            if (c < '0' || c > '9')
                return false;
            port = port * 10 + uint32_t(c - '0');
            if (port > 65535)
                return false;
        }
        parsed.port = uint16_t(port);
    }
    parsed.pathAndQuery = parts.path.empty() ? "/" : parts.path;
    if (parts.hasQuery)
        parsed.pathAndQuery += "?" + parts.query;
    parsed.fragment = parts.fragment;
    return true;
}

std::string GetUrlScheme(const std::string& url)
{
    size_t length = UriSchemeLength(url);
    return ToLower(url.substr(0, length));
}

std::string ResolveUrl(const std::string& base, const std::string& reference)
{
    return ResolveUriReference(base, reference);
}

std::string RedactUrlForLog(const std::string& url)
{
    UriParts parts = SplitUri(url);
    if (!parts.hasAuthority)
        return url;
    size_t at = parts.authority.rfind('@');
    if (at != std::string::npos)
        parts.authority = parts.authority.substr(at + 1);
    return JoinUri(parts);
}

bool IsLoopbackHostName(const std::string& host)
{
    std::string lower = ToLower(host);
    if (lower == "localhost" || lower == "::1")
        return true;
    if (lower.compare(0, 4, "127.") != 0)
        return false;
    int dots = 0;
    for (char c : lower)
    {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}
