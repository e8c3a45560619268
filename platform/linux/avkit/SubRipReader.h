// Our reader of SubRip subtitle files: numbered cues, each a time range and lines of text.
// Cues that cannot be read are skipped with a reason; the rest of the file still counts.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct SubRipCue
{
    double start = 0;   // seconds
    double end = 0;
    std::string text;   // lines joined by '\n'; may be empty
};

struct SubRipDocument
{
    std::vector<SubRipCue> cues;      // in file order
    std::vector<std::string> errors;  // one line per skipped cue
};

// UTF-8 text; a leading byte-order mark, "\r\n" line ends and ',' or '.' before the milliseconds
// are accepted.
SubRipDocument ReadSubRip(std::string_view text);
// The first cue whose range holds the time (start inclusive, end exclusive); null for none.
const SubRipCue* SubRipCueAt(const SubRipDocument& document, double seconds);
