// Building, trimming, replacing and splitting core strings.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/string/CoreString.h"
#include "engine/core/text/TextSpan.h"

core::string Concat(const char* a, const char* b);
core::string Concat(const core::string& a, const char* b);
// a, then separator when a and b are both non-empty, then b.
core::string AppendWithSeparator(const core::string& a, const char* separator, const core::string& b);
void AppendRange(core::string& string, const char* first, const char* last);

// Replaces every occurrence of from at or after position; an empty from changes nothing.
void ReplaceAll(core::string& string, const core::string& from, const core::string& to, uint64_t position = 0);
// The part from the first to the last character that is not in set.
core::string Trim(const core::string& string, const char* set = " \t\r\n");

// Index or -1. The backward searches start at min(position, size - 1).
int64_t FindFirstNotOf(const core::string& string, const char* set, uint64_t position = 0);
int64_t FindLastNotOf(const core::string& string, const char* set, uint64_t position = UINT64_MAX);
int64_t FindLastOf(const core::string& string, const char* set, uint64_t position = UINT64_MAX);

// Appends every non-empty piece between separators. With maxPieces >= 1, once
// maxPieces - 1 pieces are taken the rest (separators included) is the last piece;
// maxPieces <= 0 means no limit.
void SplitToStrings(TextSpan text, char separator, std::vector<core::string>& pieces, int32_t maxPieces = 0);
void SplitToSpans(TextSpan text, char separator, std::vector<TextSpan>& pieces, int32_t maxPieces = 0);
std::vector<core::string> SplitByCharacter(const char* characters, uint64_t length, char separator);

void SwapStrings(core::string& a, core::string& b);
// Copies min(sourceLength, destinationSize - 1) bytes and a NUL; destinationSize must be >= 1.
void CopyStringBounded(char* destination, const char* source, uint64_t destinationSize, uint64_t sourceLength);
void ResizeWithFill(core::string& string, uint64_t length, char fill);
core::string CopyWithExtraCharacter(const core::string& string, char fill);
