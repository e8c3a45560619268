// Numbers as text in the invariant culture, the way the managed runtime writes them.
//
// Standard formats are one letter and up to two digits of precision: C (currency "¤", negative in
// parentheses), D and X (integers only), E (three exponent digits at least), F, G, N (groups of
// three), P ("n %"), R (floating point only). Anything else is a custom format: "0" and "#" digit
// placeholders, "." the decimal point, "," group separators or (left of the point) division by
// 1000, "%" and "‰" scaling, "E+0"-style exponents, quoted and escaped literals, and up to three
// sections split by ';' for positive, negative and zero values.
//
// A double carries 15 significant digits and a float 7 before a format rounds them (17 and 9 where
// the format asks for more); rounding goes half away from zero on those decimal digits, and a value
// that rounds to zero loses its sign.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Each appends the text and answers true, or answers false (appending nothing) for a format the
// type does not accept; callers throw System.FormatException then. byteSize is the signed
// integer's width, which "X" prints negative values in.
bool AppendManagedSigned(std::u16string& out, int64_t value, int32_t byteSize, std::u16string_view format);
bool AppendManagedUnsigned(std::u16string& out, uint64_t value, std::u16string_view format);
bool AppendManagedDouble(std::u16string& out, double value, std::u16string_view format);
bool AppendManagedSingle(std::u16string& out, float value, std::u16string_view format);

// The runtime's message for a bad numeric format.
inline constexpr const char* kBadNumberFormatMessage = "Format specifier was invalid.";
