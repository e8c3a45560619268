#include "engine/scripting/runtime/ManagedConvert.h"

#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int32_t Base64DigitValue(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

[[noreturn]] void ThrowBadBase64()
{
    ThrowNew<System::FormatException>(Str("The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding characters, or an illegal character among the padding characters."));
}
} // namespace

namespace System
{
Ref<String> Convert::ToBase64String(const Ref<Array<uint8_t>>& bytes)
{
    if (bytes.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("inArray"));
    const uint8_t* in = bytes->begin();
    const int32_t length = bytes->get_Length();
    std::u16string out;
    out.reserve((length + 2) / 3 * 4);
    for (int32_t i = 0; i < length; i += 3)
    {
        const uint32_t group = (uint32_t(in[i]) << 16) | (i + 1 < length ? uint32_t(in[i + 1]) << 8 : 0) | (i + 2 < length ? in[i + 2] : 0);
        out += kBase64Alphabet[(group >> 18) & 63];
        out += kBase64Alphabet[(group >> 12) & 63];
        out += i + 1 < length ? kBase64Alphabet[(group >> 6) & 63] : '=';
        out += i + 2 < length ? kBase64Alphabet[group & 63] : '=';
    }
    return NewString(out);
}

Ref<Array<uint8_t>> Convert::FromBase64String(const Ref<String>& text)
{
    if (text.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("s"));
    std::u16string digits;
    for (char16_t c : TextOf(text))
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            digits += c;
    if (digits.size() % 4 != 0)
        ThrowBadBase64();
    size_t padding = 0;
    while (padding < 2 && padding < digits.size() && digits[digits.size() - 1 - padding] == u'=')
        ++padding;
    const size_t dataDigits = digits.size() - padding;
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(static_cast<int32_t>(dataDigits * 6 / 8));
    uint32_t accumulator = 0;
    int32_t bits = 0;
    int32_t written = 0;
    for (size_t i = 0; i < dataDigits; ++i)
    {
        const int32_t value = Base64DigitValue(digits[i]);
        if (value < 0)
            ThrowBadBase64();
        accumulator = (accumulator << 6) | uint32_t(value);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            bytes->begin()[written++] = static_cast<uint8_t>(accumulator >> bits);
        }
    }
    return bytes;
}
} // namespace System

REDER_CLASS_BEGIN(System::Convert, "System", "Convert")
    REDER_METHOD(ToBase64String);
    REDER_METHOD(FromBase64String);
REDER_CLASS_END()
