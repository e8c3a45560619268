#include "engine/core/text/UriReference.h"
#include <cctype>

size_t UriSchemeLength(const std::string& text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return 0;
    for (size_t i = 1; i < text.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ':')
            return i;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

UriParts SplitUri(const std::string& text)
{
    UriParts parts;
    size_t position = 0;
    size_t schemeLength = UriSchemeLength(text);
    if (schemeLength != 0)
    {
        parts.hasScheme = true;
        parts.scheme = text.substr(0, schemeLength);
        position = schemeLength + 1;
    }
    if (text.compare(position, 2, "//") == 0)
    {
        parts.hasAuthority = true;
        size_t end = text.find_first_of("/?#", position + 2);
        if (end == std::string::npos)
            end = text.size();
        parts.authority = text.substr(position + 2, end - position - 2);
        position = end;
    }
    size_t pathEnd = text.find_first_of("?#", position);
    if (pathEnd == std::string::npos)
        pathEnd = text.size();
    parts.path = text.substr(position, pathEnd - position);
    position = pathEnd;
    if (position < text.size() && text[position] == '?')
    {
        size_t end = text.find('#', position);
        if (end == std::string::npos)
            end = text.size();
        parts.hasQuery = true;
        parts.query = text.substr(position + 1, end - position - 1);
        position = end;
    }
    if (position < text.size() && text[position] == '#')
    {
        parts.hasFragment = true;
        parts.fragment = text.substr(position + 1);
    }
    return parts;
}

std::string RemoveDotSegments(const std::string& path)
{
    std::string input = path;
    std::string output;
    auto removeLastSegment = [&output] {
        size_t slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!input.empty())
    {
        if (input.compare(0, 3, "../") == 0)
            input.erase(0, 3);
        else if (input.compare(0, 2, "./") == 0)
            input.erase(0, 2);
        else if (input.compare(0, 3, "/./") == 0)
            input.erase(0, 2);
        else if (input == "/.")
            input = "/";
        else if (input.compare(0, 4, "/../") == 0)
        {
            input.erase(0, 3);
            removeLastSegment();
        }
        else if (input == "/..")
        {
            input = "/";
            removeLastSegment();
        }
        else if (input == "." || input == "..")
            input.clear();
        else
        {
            size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            if (next == std::string::npos)
                next = input.size();
            output += input.substr(0, next);
            input.erase(0, next);
        }
    }
    return output;
}

std::string JoinUri(const UriParts& parts)
{
    std::string result;
    if (parts.hasScheme)
        result = parts.scheme + ":";
    if (parts.hasAuthority)
        result += "//" + parts.authority;
    result += parts.path;
    if (parts.hasQuery)
        result += "?" + parts.query;
    if (parts.hasFragment)
        result += "#" + parts.fragment;
    return result;
}

std::string ResolveUriReference(const std::string& base, const std::string& reference)
{
    UriParts ref = SplitUri(reference);
    if (ref.hasScheme)
    {
        ref.path = RemoveDotSegments(ref.path);
        return JoinUri(ref);
    }
    UriParts target = SplitUri(base);
    target.hasFragment = ref.hasFragment;
    target.fragment = ref.fragment;
    if (ref.hasAuthority)
    {
        target.authority = ref.authority;
        target.path = RemoveDotSegments(ref.path);
        target.hasQuery = ref.hasQuery;
        target.query = ref.query;
        return JoinUri(target);
    }
    if (ref.path.empty())
    {
        if (ref.hasQuery)
        {
            target.hasQuery = true;
            target.query = ref.query;
        }
        return JoinUri(target);
    }
    if (ref.path[0] == '/')
    {
        target.path = RemoveDotSegments(ref.path);
    }
    else
    {
        std::string merged;
        if (target.hasAuthority && target.path.empty())
            merged = "/" + ref.path;
        else
            merged = target.path.substr(0, target.path.rfind('/') + 1) + ref.path;
        target.path = RemoveDotSegments(merged);
    }
    target.hasQuery = ref.hasQuery;
    target.query = ref.query;
    return JoinUri(target);
}
