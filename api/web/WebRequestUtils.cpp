#include "api/web/WebRequestUtils.h"

#include <cctype>
#include <string>
#include "api/web/UrlTranscoder.h"
#include "engine/core/text/UriReference.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngineInternal
{
namespace
{
std::string Utf8(const Ref<System::String>& text)
{
    return text.Get() != nullptr ? text->ToUtf8() : std::string();
}

Ref<System::String> Managed(const std::string& text)
{
    return System::String::FromUtf8(text.data(), int32_t(text.size()));
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "host.name[:port][/...]" or "localhost[:port][/...]": a name a script means as a web address.
bool LooksLikeHostName(const std::string& text)
{
    size_t end = text.find_first_of("/?#");
    std::string authority = text.substr(0, end);
    size_t colon = authority.find(':');
    std::string host = authority.substr(0, colon);
    if (colon != std::string::npos)
    {
        std::string port = authority.substr(colon + 1);
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
    }
    if (host.empty() || host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.") != std::string::npos)
        return false;
    if (Lower(host) == "localhost")
        return true;
    return host.find('.') != std::string::npos && host.front() != '.' && host.back() != '.';
}

// Characters a URI never carries unescaped.
std::string EscapeUnsafe(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (char c : text)
    {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 32 || byte >= 127 || std::string("\"<>\\^`{|}").find(c) != std::string::npos)
        {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 15];
        }
        else
            escaped += c;
    }
    return escaped;
}

std::string UriToText(const std::string& resolved, bool targetHadEscapes)
{
    UriParts parts = SplitUri(resolved);
    parts.scheme = Lower(parts.scheme);
    if (parts.scheme == "file")
        return "file://" + (parts.path.empty() || parts.path[0] != '/' ? "/" + parts.path : parts.path);
    if (!parts.hasAuthority)
        return JoinUri(parts);
    // The host's letter case carries no meaning; user information keeps its own.
    size_t at = parts.authority.rfind('@');
    size_t hostStart = at == std::string::npos ? 0 : at + 1;
    parts.authority = parts.authority.substr(0, hostStart) + Lower(parts.authority.substr(hostStart));
    if (parts.path.empty())
        parts.path = "/";
    std::string text = JoinUri(parts);
    return targetHadEscapes ? text : EscapeUnsafe(text);
}
} // namespace

Ref<System::String> WebRequestUtils::RedirectTo(Ref<System::String> baseUri, Ref<System::String> redirectUri)
{
    std::string redirect = Utf8(redirectUri);
    if (redirect.empty() || redirect[0] != '/')
    {
        if (UriSchemeLength(redirect) != 0)
            return Managed(ResolveUriReference(redirect, redirect));
    }
    std::string base = Utf8(baseUri);
    if (UriSchemeLength(base) == 0)
        ThrowNew<System::FormatException>(Str("Invalid URI: The format of the URI could not be determined."));
    return Managed(ResolveUriReference(base, redirect));
}

Ref<System::String> WebRequestUtils::NormalizeUrl(Ref<System::String> targetUrl, Ref<System::String> localBase)
{
    std::string target = Utf8(targetUrl);
    if (target.empty())
        return System::String::get_Empty();
    std::string local = Utf8(localBase);
    std::string resolved;
    if (target[0] == '/')
        resolved = ResolveUriReference(local, target);
    else if (LooksLikeHostName(target))
        resolved = local.substr(0, UriSchemeLength(local)) + "://" + target;
    else if (target[0] != '.' && UriSchemeLength(target) != 0)
        resolved = target;
    else
        resolved = ResolveUriReference(local, target);
    return Managed(UriToText(resolved, target.find('%') != std::string::npos));
}

Ref<System::String> WebRequestUtils::DecodeUrlText(Ref<System::String> text)
{
    return Managed(::WebRequestUtils::DecodeUrlText(Utf8(text)));
}

REDER_CLASS_BEGIN(WebRequestUtils, "RederEngineInternal", "WebRequestUtils")
    REDER_METHOD(RedirectTo);
    REDER_METHOD(NormalizeUrl);
    REDER_METHOD(DecodeUrlText);
REDER_CLASS_END()
} // namespace RederEngineInternal
