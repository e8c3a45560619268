#include "engine/core/version/EngineVersion.h"

#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"

namespace
{
// The line numbers are part of the reports that tools match.
constexpr int32_t kDigitErrorLine = 24;
constexpr int32_t kSeparatorErrorLine = 39;
constexpr int32_t kReleaseErrorLine = 55;

bool IsVersionDigit(char c) { return c >= '0' && c <= '9'; }

void ReportVersionError(const char* expected, char got, int32_t line)
{
    core::string message = FormatString("Invalid version provided - %s or end of string expected, got %c", expected, got);
    DebugStringToFile(message.c_str(), "", line, kError);
}

// Reads a run of digits into field; false (after logging) when another character comes first.
bool ReadNumber(const char*& p, int32_t& field)
{
    if (*p != 0 && !IsVersionDigit(*p))
    {
        ReportVersionError("number digit(0 - 9)", *p, kDigitErrorLine);
        return false;
    }
    uint32_t value = 0;   // no overflow check: wraps like the stored versions expect
    for (; IsVersionDigit(*p); ++p)
        value = value * 10u + uint32_t(*p - '0');
    field = int32_t(value);
    return true;
}

// A '.' and a number, or nothing at the end of the text.
bool ReadDottedNumber(const char*& p, int32_t& field)
{
    if (*p == 0)
        return true;
    if (*p != '.')
    {
        ReportVersionError("separator (.)", *p, kSeparatorErrorLine);
        return false;
    }
    ++p;
    return ReadNumber(p, field);
}
}

const char* GetEngineVersionString()
{
    return "2018.4.36f1";
}

const char* GetBuildBranchName()
{
    return "2018.4/staging";
}

const char* GetEngineVersionWithRevision()
{
    return "2018.4.36f1 (6cd387d23174)";
}

const char* GetEngineVersionRevisionTag()
{
    return "2018.4.36f1_6cd387d23174";
}

const EngineVersion& GetEngineVersion()
{
    static const EngineVersion s_Version = ParseEngineVersion(GetEngineVersionString());
    return s_Version;
}

EngineVersion ParseEngineVersion(const char* text)
{
    EngineVersion version;
    const char* p = text;
    if (*p == 0)
        return version;
    if (!ReadNumber(p, version.major) || !ReadDottedNumber(p, version.minor) || !ReadDottedNumber(p, version.revision))
        return version;

    char letter = *p;
    if (letter >= 'A' && letter <= 'Z')
        letter = char(letter + ('a' - 'A'));
    switch (letter)
    {
        case 0: version.releaseType = 2; return version;
        case 'a': version.releaseType = 0; break;
        case 'b': version.releaseType = 1; break;
        case 'f': version.releaseType = 2; break;
        case 'p': version.releaseType = 3; break;
        case 'x': version.releaseType = 4; return version;
        default:
            ReportVersionError("release type(a|b|f|p|x)", *p, kReleaseErrorLine);
            return version;
    }
    ++p;
    ReadNumber(p, version.incremental);
    return version;
}

bool EngineVersionLess(const EngineVersion& a, const EngineVersion& b)
{
    if (a.major != b.major)
        return a.major < b.major;
    if (a.minor != b.minor)
        return a.minor < b.minor;
    if (a.revision != b.revision)
        return a.revision < b.revision;
    if (a.releaseType != b.releaseType)
        return a.releaseType < b.releaseType;
    return a.incremental < b.incremental;
}
