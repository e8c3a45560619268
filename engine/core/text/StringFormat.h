// printf-style formatting into core strings and bounded buffers, number and size texts,
// and {n} positional formatting. Formats are always literals of the code: texts that come
// from data go in as "%s" arguments.
#pragma once
#include <cstdarg>
#include <cstdint>
#include "engine/core/string/CoreString.h"

#define REDER_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))

// At most kFormatStringMaxLength characters survive; longer results are cut.
constexpr int32_t kFormatStringMaxLength = 10239;
core::string FormatString(const char* format, ...) REDER_PRINTF_FORMAT(1, 2);
core::string VFormatString(const char* format, va_list arguments) REDER_PRINTF_FORMAT(1, 0);

// Returns the formatted length, or size when the text was cut. The buffer is always
// NUL-terminated (at size - 1 at the latest); size must be at least 1.
int32_t FormatToBuffer(char* buffer, int32_t size, const char* format, ...) REDER_PRINTF_FORMAT(3, 4);
int32_t VFormatToBuffer(char* buffer, int32_t size, const char* format, va_list arguments) REDER_PRINTF_FORMAT(3, 0);

core::string IntToString(int32_t value);            // "%i"
core::string UnsignedIntToString(uint32_t value);   // "%u"
core::string Int64ToString(int64_t value);          // "%lli"
core::string UInt64ToString(uint64_t value);        // "%llu"
core::string DoubleToString(double value);          // "%f", never cut

// "Unknown" below 0, then "N B", "x.x KB", "x.x MB", "x.xx GB"; temporary memory label.
core::string FormatByteCount(int64_t byteCount);

// Replaces {0}..{9} by the arguments, a C string each, the list ending with a null pointer
// (at most ten are read). "{{" and "}}" give single braces; {d} without an argument stays as
// it is; any other {...} gives nothing. Without arguments the format is returned unchanged.
core::string FormatWithPositionalArguments(const char* format, ...) __attribute__((sentinel));
