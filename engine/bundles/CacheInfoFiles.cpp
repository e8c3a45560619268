#include "engine/bundles/CacheInfoFiles.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/text/StringFormat.h"

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool WriteAll(int descriptor, const char* bytes, size_t count)
{
    while (count > 0)
    {
        ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= size_t(written);
    }
    return true;
}
} // namespace

int32_t ParseCacheInfoInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + uint32_t(text[i] - '0');
    return int32_t(negative ? 0u - value : value);
}

bool ReadCacheInfoLines(const char* path, dynamic_array<core::string>& lines)
{
    lines.clear();
    core::string text;
    if (!ReadFileIntoString(text, path))
        return false;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == core::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool WriteCacheFileReplacing(const char* path, std::string_view text)
{
    core::string temporary = core::string(path) + ".tmp";
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    bool written = WriteAll(descriptor, text.data(), text.size()) && ::fsync(descriptor) == 0;
    written = ::close(descriptor) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    SetPathFlags(path, 10, 10);
    return true;
}

size_t WriteBundleInfo(const core::string& folder, const dynamic_array<core::string>& files, int64_t time)
{
    core::string text = FormatString("%i\n%i\n%i\n", -1, int32_t(uint32_t(uint64_t(time))), int32_t(files.size()));
    for (const core::string& file : files)
        text = text + std::string_view(file) + "\n";
    core::string path = JoinPathNames(folder, kCacheInfoFileName);
    return WriteCacheFileReplacing(path.c_str(), text) ? text.size() : 0;
}

bool ReadBundleInfo(const core::string& folder, int64_t* time, dynamic_array<core::string>* files)
{
    dynamic_array<core::string> lines(kMemTempAlloc);
    core::string path = JoinPathNames(folder, kCacheInfoFileName);
    if (!ReadCacheInfoLines(path.c_str(), lines) || lines.empty() || ParseCacheInfoInteger(lines[0]) >= 0)
        return false;
    if (lines.size() >= 2 && time != nullptr)
        *time = int64_t(uint32_t(ParseCacheInfoInteger(lines[1])));
    if (lines.size() < 3)
        return false;
    int32_t count = ParseCacheInfoInteger(lines[2]);
    if (count < 0)
        return false;
    if (files == nullptr)
        return true;
    files->clear();
    size_t names = lines.size() - 3;
    if (names < (count > 0 ? size_t(count) : 1u))
        return false;
    for (int32_t i = 0; i < count; ++i)
        files->push_back(lines[3 + size_t(i)]);
    return true;
}
