// The engine's version text "2018.4.36f1" and its comparable parsed form.
#pragma once
#include <cstdint>

struct EngineVersion
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t revision = 0;
    int32_t releaseType = 0;   // 0 'a', 1 'b', 2 'f' (also when no letter is given), 3 'p', 4 'x'
    int32_t incremental = 0;

    bool operator==(const EngineVersion&) const = default;
};

const char* GetEngineVersionString();
// The identification texts of the build: its branch, the version with its revision, and the
// revision tag that crash reports carry.
const char* GetBuildBranchName();
const char* GetEngineVersionWithRevision();
const char* GetEngineVersionRevisionTag();
// The running engine's version, parsed once from GetEngineVersionString().
const EngineVersion& GetEngineVersion();

// "major[.minor[.revision[letter[incremental]]]]", anything after the incremental number
// ignored. On a syntax error the fields read so far are kept, the rest stay 0, and an error
// is logged.
EngineVersion ParseEngineVersion(const char* text);

// Compares major, minor, revision, release type and incremental in that order.
bool EngineVersionLess(const EngineVersion& a, const EngineVersion& b);
