#include "platform/linux/avkit/SubRipReader.h"

#include <cstdint>
#include <optional>

namespace
{
// Splits off the next line without its line end; false at the end of the text.
bool NextLine(std::string_view& rest, std::string_view& line)
{
    if (rest.empty())
        return false;
    const size_t end = rest.find('\n');
    line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Reads minDigits to maxDigits decimal digits at the front.
std::optional<uint32_t> TakeDigits(std::string_view& text, size_t minDigits, size_t maxDigits)
{
    size_t count = 0;
    uint32_t value = 0;
    while (count < text.size() && count < maxDigits && text[count] >= '0' && text[count] <= '9')
        value = value * 10 + static_cast<uint32_t>(text[count++] - '0');
    if (count < minDigits)
        return std::nullopt;
    text.remove_prefix(count);
    return value;
}

bool TakeChar(std::string_view& text, char a, char b)
{
    if (text.empty() || (text.front() != a && text.front() != b))
        return false;
    text.remove_prefix(1);
    return true;
}

// HH:MM:SS,mmm (hours of one to four digits, minutes and seconds below 60).
std::optional<double> TakeTime(std::string_view& text)
{
    const auto hours = TakeDigits(text, 1, 4);
    if (!hours || !TakeChar(text, ':', ':'))
        return std::nullopt;
    const auto minutes = TakeDigits(text, 2, 2);
    if (!minutes || *minutes > 59 || !TakeChar(text, ':', ':'))
        return std::nullopt;
    const auto seconds = TakeDigits(text, 2, 2);
    if (!seconds || *seconds > 59 || !TakeChar(text, ',', '.'))
        return std::nullopt;
    const auto millis = TakeDigits(text, 3, 3);
    if (!millis)
        return std::nullopt;
    return *hours * 3600.0 + *minutes * 60.0 + *seconds + *millis / 1000.0;
}

bool ParseTiming(std::string_view line, SubRipCue& cue)
{
    std::string_view text = Trim(line);
    const auto start = TakeTime(text);
    text = Trim(text);
    if (!start || text.substr(0, 3) != "-->")
        return false;
    text = Trim(text.substr(3));
    const auto end = TakeTime(text);
    // Anything after the end time (position hints) is ignored.
    if (!end || *end < *start)
        return false;
    cue.start = *start;
    cue.end = *end;
    return true;
}

bool IsIndex(std::string_view line)
{
    line = Trim(line);
    return !line.empty() && line.find_first_not_of("0123456789") == std::string_view::npos;
}
} // namespace

SubRipDocument ReadSubRip(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    SubRipDocument document;
    std::string_view rest = text;
    std::string_view line;
    size_t lineNumber = 0;
    while (NextLine(rest, line))
    {
        ++lineNumber;
        if (IsBlank(line))
            continue;
        // The cue's number is optional; the timing line is not.
        if (IsIndex(line))
        {
            if (!NextLine(rest, line))
            {
                document.errors.push_back("line " + std::to_string(lineNumber) + ": a cue number with no timing");
                break;
            }
            ++lineNumber;
        }
        SubRipCue cue;
        const bool timed = ParseTiming(line, cue);
        if (!timed)
            document.errors.push_back("line " + std::to_string(lineNumber) + ": not a timing line");
        // The text runs to the next blank line; a cue without timing skips it too.
        while (NextLine(rest, line))
        {
            ++lineNumber;
            if (IsBlank(line))
                break;
            if (!cue.text.empty())
                cue.text += '\n';
            cue.text.append(line);
        }
        if (timed)
            document.cues.push_back(std::move(cue));
    }
    return document;
}

const SubRipCue* SubRipCueAt(const SubRipDocument& document, double seconds)
{
    for (const SubRipCue& cue : document.cues)
        if (seconds >= cue.start && seconds < cue.end)
            return &cue;
    return nullptr;
}
