// The Unicode classification that text editing's word moves use for UTF-16 units.
#pragma once

namespace RederEngine
{
// A letter (upper, lower, title, modifier or other letter) or a decimal digit; surrogate halves
// and everything else are not.
bool IsLetterOrDecimalDigit(char16_t unit);
} // namespace RederEngine
