// URL pieces for web requests and the host connection: splitting, resolving a reference against a
// base (RFC 3986, section 5), and texts safe to log.
#pragma once
#include <cstdint>
#include <string>

struct ParsedUrl
{
    std::string scheme;     // lower case
    std::string user;
    std::string password;
    bool hasUserInfo = false;
    std::string host;       // without brackets
    uint16_t port = 0;      // 0: the scheme's default
    std::string pathAndQuery;   // "/" at least
    std::string fragment;
};

// False for a URL without "scheme://host" or with a bad port.
bool ParseUrl(const std::string& url, ParsedUrl& parsed);
// The lower-case scheme, empty when there is none.
std::string GetUrlScheme(const std::string& url);
// An absolute reference as it is; otherwise combined with the absolute base.
std::string ResolveUrl(const std::string& base, const std::string& reference);
// The URL without its user information.
std::string RedactUrlForLog(const std::string& url);
// "localhost", 127.0.0.0/8 and ::1.
bool IsLoopbackHostName(const std::string& host);
