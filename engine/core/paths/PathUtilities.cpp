#include "engine/core/paths/PathUtilities.h"

#include <cstring>

core::string JoinPathNames(std::string_view a, std::string_view b)
{
    if (a.empty())
        return core::string(b);
    if (b.empty())
        return core::string(a);
    core::string result;
    result.Reserve(a.size() + b.size() + 1);
    result.append(a);
    const bool aEnds = a.back() == '/';
    const bool bBegins = b.front() == '/';
    if (!aEnds && !bBegins)
        result.push_back('/');
    if (aEnds && bBegins)
        b.remove_prefix(1);
    result.append(b);
    return result;
}

core::string AppendPathExtension(std::string_view path, std::string_view extension)
{
    core::string result(path);
    if (!extension.empty())
    {
        result.push_back('.');
        result.append(extension);
    }
    return result;
}

core::string GetPathExtension(std::string_view path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return core::string();
    return core::string(path.substr(dot + 1));
}

core::string StripPathExtension(std::string_view path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot))
        return core::string(path);
    return core::string(path.substr(0, dot));
}

core::string GetParentPath(std::string_view path)
{
    const size_t lastNameChar = path.find_last_not_of('/');
    if (lastNameChar == std::string_view::npos)
        return core::string();
    const size_t separator = path.rfind('/', lastNameChar);
    if (separator == std::string_view::npos)
        return core::string();
    const size_t parentEnd = path.find_last_not_of('/', separator);
    if (parentEnd == std::string_view::npos)
        return core::string("/");
    return core::string(path.substr(0, parentEnd + 1));
}

core::string GetLastPathComponent(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return core::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

core::string SkipFirstPathComponent(std::string_view path)
{
    const size_t slash = path.find('/');
    return slash == std::string_view::npos ? core::string() : core::string(path.substr(slash + 1));
}

core::string RemoveLeadingSlash(std::string_view path)
{
    if (path.size() >= 2 && path[0] == '/' && path[1] != '/')
        path.remove_prefix(1);
    return core::string(path);
}

char* ConvertBackslashesToSlashes(char* path)
{
    for (; *path != 0; ++path)
    {
        if (*path == '\\')
            *path = '/';
    }
    return path;
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool anchored)
{
    const char* p = path;
    if (anchored)
    {
        if (std::strncmp(path, prefix, prefixLength) != 0)
            return path;
    }
    else
    {
        while (*p != 0 && std::strncmp(p, prefix, prefixLength) != 0)
            ++p;
        if (*p == 0 && prefixLength != 0)
            return path;
    }
    p += prefixLength;
    while (*p == '/')
        ++p;
    return p;
}

core::string RebasePath(std::string_view path, std::string_view oldRoot, std::string_view newRoot)
{
    core::string from(path);
    core::string to(newRoot);
    ConvertBackslashesToSlashes(from.begin());
    ConvertBackslashesToSlashes(to.begin());
    const size_t skip = oldRoot.size() < from.size() ? oldRoot.size() : from.size();
    return JoinPathNames(to, std::string_view(from).substr(skip));
}

bool StartsWithURLScheme(std::string_view text)
{
    size_t letters = 0;
    while (letters < text.size() && ((text[letters] >= 'a' && text[letters] <= 'z') || (text[letters] >= 'A' && text[letters] <= 'Z')))
        ++letters;
    return letters > 0 && text.substr(letters).starts_with("://");
}

bool IsPlainPathComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}
