#include "engine/core/text/StringEdit.h"
#include <cstring>

namespace
{
    bool InSet(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

    // Shared by the two split forms: calls add(characters, length) for every piece.
    template<class AddPiece>
    void Split(TextSpan text, char separator, int32_t maxPieces, AddPiece add)
    {
        const char* p = text.begin();
        const char* end = text.end();
        if (maxPieces == 1)
        {
            if (p != end)
                add(p, uint64_t(end - p));
            return;
        }
        int32_t added = 0;
        while (p != end)
        {
            while (p != end && *p == separator)
                ++p;
            if (p == end)
                break;
            if (maxPieces >= 2 && added == maxPieces - 1)
            {
                add(p, uint64_t(end - p));
                return;
            }
            const char* pieceEnd = p;
            while (pieceEnd != end && *pieceEnd != separator)
                ++pieceEnd;
            add(p, uint64_t(pieceEnd - p));
            ++added;
            p = pieceEnd;
        }
    }
}

core::string Concat(const char* a, const char* b)
{
    size_t lengthA = std::strlen(a);
    size_t lengthB = std::strlen(b);
    core::string result;
    result.Reserve(lengthA + lengthB);
    result.append(a, lengthA);
    result.append(b, lengthB);
    return result;
}

core::string Concat(const core::string& a, const char* b)
{
    size_t lengthB = std::strlen(b);
    core::string result;
    result.Reserve(a.size() + lengthB);
    result.append(a.data(), a.size());
    result.append(b, lengthB);
    return result;
}

core::string AppendWithSeparator(const core::string& a, const char* separator, const core::string& b)
{
    core::string result(a);
    if (!a.empty() && !b.empty())
        result.append(separator, std::strlen(separator));
    result.append(b.data(), b.size());
    return result;
}

void AppendRange(core::string& string, const char* first, const char* last)
{
    if (last > first)
        string.append(first, size_t(last - first));
}

void ReplaceAll(core::string& string, const core::string& from, const core::string& to, uint64_t position)
{
    size_t fromLength = from.size();
    if (fromLength == 0 || position >= string.size())
        return;
    if (fromLength == to.size())
    {
        if (fromLength == 1)
        {
            char* chars = string.MutableData();
            for (size_t i = position; i < string.size(); ++i)
            {
                if (chars[i] == from[0])
                    chars[i] = to[0];
            }
            return;
        }
        for (size_t at = string.find(from, position); at != core::string::npos; at = string.find(from, at + fromLength))
            std::memcpy(string.MutableData() + at, to.data(), fromLength);
        return;
    }
    core::string result(string.get_memory_label());
    result.append(string.data(), position);
    size_t copied = position;
    for (size_t at = string.find(from, position); at != core::string::npos; at = string.find(from, at + fromLength))
    {
        result.append(string.data() + copied, at - copied);
        result.append(to.data(), to.size());
        copied = at + fromLength;
    }
    result.append(string.data() + copied, string.size() - copied);
    string.swap(result);
}

core::string Trim(const core::string& string, const char* set)
{
    int64_t first = FindFirstNotOf(string, set, 0);
    if (first < 0)
        return core::string(string.get_memory_label());
    int64_t last = FindLastNotOf(string, set);
    return core::string(string.data() + first, size_t(last - first + 1), string.get_memory_label());
}

int64_t FindFirstNotOf(const core::string& string, const char* set, uint64_t position)
{
    for (uint64_t i = position; i < string.size(); ++i)
    {
        if (!InSet(set, string[i]))
            return int64_t(i);
    }
    return -1;
}

int64_t FindLastNotOf(const core::string& string, const char* set, uint64_t position)
{
    if (string.empty())
        return -1;
    for (int64_t i = int64_t(position < string.size() - 1 ? position : string.size() - 1); i >= 0; --i)
    {
        if (!InSet(set, string[size_t(i)]))
            return i;
    }
    return -1;
}

int64_t FindLastOf(const core::string& string, const char* set, uint64_t position)
{
    if (string.empty())
        return -1;
    for (int64_t i = int64_t(position < string.size() - 1 ? position : string.size() - 1); i >= 0; --i)
    {
        if (InSet(set, string[size_t(i)]))
            return i;
    }
    return -1;
}

void SplitToStrings(TextSpan text, char separator, std::vector<core::string>& pieces, int32_t maxPieces)
{
    Split(text, separator, maxPieces, [&](const char* chars, uint64_t length) { pieces.emplace_back(chars, size_t(length)); });
}

void SplitToSpans(TextSpan text, char separator, std::vector<TextSpan>& pieces, int32_t maxPieces)
{
    Split(text, separator, maxPieces, [&](const char* chars, uint64_t length) { pieces.emplace_back(chars, length); });
}

std::vector<core::string> SplitByCharacter(const char* characters, uint64_t length, char separator)
{
    std::vector<core::string> pieces;
    SplitToStrings(TextSpan(characters, length), separator, pieces, 0);
    return pieces;
}

void SwapStrings(core::string& a, core::string& b)
{
    if (a.get_memory_label() == b.get_memory_label())
    {
        a.swap(b);
        return;
    }
    // Each string keeps its own label.
    core::string copyOfA(a);
    a = b;
    b = copyOfA;
}

void CopyStringBounded(char* destination, const char* source, uint64_t destinationSize, uint64_t sourceLength)
{
    if (destinationSize == 0)
        return;
    uint64_t count = sourceLength < destinationSize - 1 ? sourceLength : destinationSize - 1;
    std::memcpy(destination, source, count);
    destination[count] = '\0';
}

void ResizeWithFill(core::string& string, uint64_t length, char fill)
{
    size_t oldLength = string.size();
    string.Resize(length);
    if (length > oldLength)
        std::memset(string.MutableData() + oldLength, fill, length - oldLength);
}

core::string CopyWithExtraCharacter(const core::string& string, char fill)
{
    core::string copy(string.get_memory_label());
    copy.Reserve(string.size() + 1);
    copy.append(string.data(), string.size());
    copy.push_back(fill);
    return copy;
}
