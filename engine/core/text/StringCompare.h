// Comparison and search over C strings and spans. Case folding changes only 'A'..'Z';
// every other byte compares as itself, unsigned.
#pragma once
#include <cstdint>
#include "engine/core/text/TextSpan.h"

inline char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

bool StartsWith(const char* text, const char* prefix);
bool StartsWithCaseInsensitive(const char* text, const char* prefix);
bool EndsWith(TextSpan text, TextSpan suffix);
bool EndsWithCaseInsensitive(TextSpan text, TextSpan suffix);

// Difference of the first unequal bytes (folded for the case-insensitive forms), 0 when equal.
// The N forms look at most count bytes and stop at a NUL of the first text.
int CompareCaseInsensitive(const char* a, const char* b);
int CompareCaseInsensitiveN(const char* a, const char* b, uint64_t count);
int CompareStrings(const char* a, const char* b);
int CompareN(const char* a, const char* b, uint64_t count);

const char* FindSubstring(const char* text, const char* pattern);
// The first occurrence that starts within the first length characters of text (and before
// its NUL); an empty pattern gives text, a pattern longer than length gives null.
const char* FindSubstringN(const char* text, const char* pattern, uint64_t length);
