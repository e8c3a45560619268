// Decimal number parsing. The integer parsers skip leading whitespace (9-13 and 32), take
// one optional sign and read digits up to the first non-digit; no digits give 0. They do not
// check for overflow: the value wraps around.
#pragma once
#include <cstdint>
#include "engine/core/text/TextSpan.h"

int32_t StringToInt(TextSpan text);
uint32_t StringToUnsignedInt(TextSpan text);   // a leading '-' gives 0
int64_t StringToInt64(TextSpan text);
uint64_t StringToUInt64(TextSpan text);        // a leading '-' gives 0

// Optional sign, digits, optionally '.' and digits; no whitespace, no exponent.
// consumed (may be null) receives the number of characters read.
float StringToFloat(const char* text, int32_t* consumed = nullptr);
