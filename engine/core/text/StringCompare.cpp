#include "engine/core/text/StringCompare.h"
#include <cstring>

static int FoldedByte(char c) { return (unsigned char)ToLowerAscii(c); }

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool StartsWithCaseInsensitive(const char* text, const char* prefix)
{
    return CompareCaseInsensitiveN(prefix, text, std::strlen(prefix)) == 0;
}

bool EndsWith(TextSpan text, TextSpan suffix)
{
    if (text.length < suffix.length)
        return false;
    return std::memcmp(text.characters + text.length - suffix.length, suffix.characters, suffix.length) == 0;
}

bool EndsWithCaseInsensitive(TextSpan text, TextSpan suffix)
{
    if (text.length < suffix.length)
        return false;
    const char* tail = text.characters + text.length - suffix.length;
    for (uint64_t i = 0; i < suffix.length; ++i)
    {
        if (ToLowerAscii(tail[i]) != ToLowerAscii(suffix.characters[i]))
            return false;
    }
    return true;
}

int CompareCaseInsensitive(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        int difference = FoldedByte(*a) - FoldedByte(*b);
        if (difference != 0 || *a == '\0')
            return difference;
    }
}

int CompareCaseInsensitiveN(const char* a, const char* b, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i)
    {
        int difference = FoldedByte(a[i]) - FoldedByte(b[i]);
        if (difference != 0 || a[i] == '\0')
            return difference;
    }
    return 0;
}

int CompareStrings(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        int difference = (unsigned char)*a - (unsigned char)*b;
        if (difference != 0 || *a == '\0')
            return difference;
    }
}

int CompareN(const char* a, const char* b, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i)
    {
        int difference = (unsigned char)a[i] - (unsigned char)b[i];
        if (difference != 0 || a[i] == '\0')
            return difference;
    }
    return 0;
}

const char* FindSubstring(const char* text, const char* pattern)
{
    return std::strstr(text, pattern);
}

const char* FindSubstringN(const char* text, const char* pattern, uint64_t length)
{
    uint64_t patternLength = std::strlen(pattern);
    if (patternLength == 0)
        return text;
    if (patternLength > length)
        return nullptr;
    uint64_t starts = length - patternLength + 1;
    for (uint64_t i = 0; i < starts && text[i] != '\0'; ++i)
    {
        if (std::strncmp(text + i, pattern, patternLength) == 0)
            return text + i;
    }
    return nullptr;
}
