#include "engine/scripting/runtime/ManagedGuid.h"

#include <cstddef>
#include <cstring>
#include "engine/core/paths/GUID.h"
#include "engine/core/system/RandomBytes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"

using System::Guid;

static_assert(sizeof(Guid) == 16 && offsetof(Guid, _d) == 8 && offsetof(Guid, _k) == 15, "the runtime's Guid layout");

namespace
{
void ToBytes(const Guid& guid, uint8_t* bytes)
{
    const uint32_t a = uint32_t(guid._a);
    const uint16_t b = uint16_t(guid._b), c = uint16_t(guid._c);
    const uint8_t head[8] = {uint8_t(a), uint8_t(a >> 8), uint8_t(a >> 16), uint8_t(a >> 24), uint8_t(b), uint8_t(b >> 8), uint8_t(c), uint8_t(c >> 8)};
    const uint8_t tail[8] = {guid._d, guid._e, guid._f, guid._g, guid._h, guid._i, guid._j, guid._k};
    memcpy(bytes, head, 8);
    memcpy(bytes + 8, tail, 8);
}

void AppendHex(std::u16string& out, uint32_t value, int32_t digits)
{
    for (int32_t shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out.push_back(u"0123456789abcdef"[(value >> shift) & 0xF]);
}

int32_t HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads between 1 and maximum hex digits (exactly `maximum` when exact).
bool ReadHex(std::u16string_view s, size_t& pos, int32_t maximum, bool exact, uint32_t& value)
{
    value = 0;
    int32_t n = 0;
    for (; n < maximum && pos < s.size() && HexValue(s[pos]) >= 0; ++n)
        value = (value << 4) | uint32_t(HexValue(s[pos++]));
    return exact ? n == maximum : n > 0;
}

bool Expect(std::u16string_view s, size_t& pos, std::u16string_view text)
{
    if (s.substr(pos, text.size()) != text)
        return false;
    pos += text.size();
    return true;
}

// The 32 digits, with or without the dashes of "D".
bool ParseDigits(std::u16string_view s, bool dashes, Guid& guid)
{
    if (s.size() != (dashes ? 36u : 32u))
        return false;
    uint8_t bytes[16];
    size_t pos = 0;
    uint32_t value = 0;
    const int32_t groups[5] = {8, 4, 4, 4, 12};
    int32_t byte = 0;
    for (int32_t g = 0; g < 5; ++g)
    {
        if (dashes && g > 0 && !Expect(s, pos, u"-"))
            return false;
        for (int32_t k = 0; k < groups[g] / 2; ++k)
        {
            if (!ReadHex(s, pos, 2, true, value))
                return false;
            bytes[byte++] = uint8_t(value);
        }
    }
    // The text writes the first three fields most significant byte first.
    guid._a = int32_t(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3]);
    guid._b = int16_t(bytes[4] << 8 | bytes[5]);
    guid._c = int16_t(bytes[6] << 8 | bytes[7]);
    memcpy(&guid._d, bytes + 8, 8);
    return true;
}

// {0xaaaaaaaa,0xbbbb,0xcccc,{0xdd,0xee,0xff,0xgg,0xhh,0xii,0xjj,0xkk}}
bool ParseHexForm(std::u16string_view s, Guid& guid)
{
    size_t pos = 0;
    uint32_t a = 0, b = 0, c = 0, byte = 0;
    if (!Expect(s, pos, u"{0x") || !ReadHex(s, pos, 8, false, a) || !Expect(s, pos, u",0x") || !ReadHex(s, pos, 4, false, b) ||
        !Expect(s, pos, u",0x") || !ReadHex(s, pos, 4, false, c) || !Expect(s, pos, u",{"))
        return false;
    uint8_t tail[8];
    for (int32_t k = 0; k < 8; ++k)
    {
        if ((k > 0 && !Expect(s, pos, u",")) || !Expect(s, pos, u"0x") || !ReadHex(s, pos, 2, false, byte))
            return false;
        tail[k] = uint8_t(byte);
    }
    if (!Expect(s, pos, u"}}") || pos != s.size())
        return false;
    guid._a = int32_t(a);
    guid._b = int16_t(b);
    guid._c = int16_t(c);
    memcpy(&guid._d, tail, 8);
    return true;
}

// One form by its format letter.
bool ParseForm(std::u16string_view s, char16_t form, Guid& guid)
{
    switch (form)
    {
        case u'N':
        case u'n': return ParseDigits(s, false, guid);
        case u'D':
        case u'd': return ParseDigits(s, true, guid);
        case u'B':
        case u'b': return s.size() == 38 && s.front() == u'{' && s.back() == u'}' && ParseDigits(s.substr(1, 36), true, guid);
        case u'P':
        case u'p': return s.size() == 38 && s.front() == u'(' && s.back() == u')' && ParseDigits(s.substr(1, 36), true, guid);
        case u'X':
        case u'x': return ParseHexForm(s, guid);
        default: return false;
    }
}

bool ParseAnyForm(std::u16string_view s, Guid& guid)
{
    auto white = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (!s.empty() && white(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && white(s.back()))
        s.remove_suffix(1);
    for (char16_t form : {u'D', u'N', u'B', u'P', u'X'})
        if (ParseForm(s, form, guid))
            return true;
    return false;
}

[[noreturn]] void ThrowBadGuid()
{
    ThrowNew<System::FormatException>(Str("Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx)."));
}

[[noreturn]] void ThrowBadGuidFormat()
{
    ThrowNew<System::FormatException>(Str("Format String can be only \"D\", \"d\", \"N\", \"n\", \"P\", \"p\", \"B\", \"b\", \"X\" or \"x\"."));
}

bool IsGuidFormat(std::u16string_view format)
{
    return format.size() == 1 && std::u16string_view(u"DdNnBbPpXx").find(format[0]) != std::u16string_view::npos;
}
} // namespace

bool AppendGuidText(std::u16string& out, const Guid& value, std::u16string_view format)
{
    if (format.empty())
        format = u"D";
    if (!IsGuidFormat(format))
        return false;
    const char16_t form = char16_t(format[0] | 0x20);
    if (form == u'x')
    {
        out.append(u"{0x");
        AppendHex(out, uint32_t(value._a), 8);
        out.append(u",0x");
        AppendHex(out, uint16_t(value._b), 4);
        out.append(u",0x");
        AppendHex(out, uint16_t(value._c), 4);
        out.append(u",{");
        const uint8_t* tail = &value._d;
        for (int32_t k = 0; k < 8; ++k)
        {
            out.append(k == 0 ? u"0x" : u",0x");
            AppendHex(out, tail[k], 2);
        }
        out.append(u"}}");
        return true;
    }
    const bool dashes = form != u'n';
    if (form == u'b' || form == u'p')
        out.push_back(form == u'b' ? u'{' : u'(');
    AppendHex(out, uint32_t(value._a), 8);
    if (dashes)
        out.push_back(u'-');
    AppendHex(out, uint16_t(value._b), 4);
    if (dashes)
        out.push_back(u'-');
    AppendHex(out, uint16_t(value._c), 4);
    if (dashes)
        out.push_back(u'-');
    AppendHex(out, value._d, 2);
    AppendHex(out, value._e, 2);
    if (dashes)
        out.push_back(u'-');
    for (uint8_t byte : {value._f, value._g, value._h, value._i, value._j, value._k})
        AppendHex(out, byte, 2);
    if (form == u'b' || form == u'p')
        out.push_back(form == u'b' ? u'}' : u')');
    return true;
}

namespace System
{
Guid Guid::FromBytes(const uint8_t* bytes)
{
    Guid guid;
    guid._a = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    guid._b = int16_t(bytes[4] | bytes[5] << 8);
    guid._c = int16_t(bytes[6] | bytes[7] << 8);
    memcpy(&guid._d, bytes + 8, 8);
    return guid;
}

void Guid::ctor(const Ref<Array<uint8_t>>& bytes)
{
    if (bytes.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("b"));
    if (bytes->get_Length() != 16)
        ThrowNew<ArgumentException>(Str("Byte array for GUID must be exactly 16 bytes long."));
    *this = FromBytes(bytes->begin());
}

Guid Guid::NewGuid()
{
    uint8_t bytes[16];
    if (!ReadRandomBytes(bytes, sizeof(bytes)))
    {
        const GUID fallback = NewRandomGUID();
        memcpy(bytes, fallback.data, sizeof(bytes));
    }
    bytes[7] = uint8_t((bytes[7] & 0x0F) | 0x40); // version 4, the top digit of the third field
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return FromBytes(bytes);
}

Ref<Array<uint8_t>> Guid::ToByteArray() const
{
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(16);
    ToBytes(*this, bytes->begin());
    return bytes;
}

Ref<String> Guid::ToString() const
{
    return ToString(nullptr);
}

Ref<String> Guid::ToString(const Ref<String>& format) const
{
    std::u16string text;
    if (!AppendGuidText(text, *this, TextOf(format)))
        ThrowBadGuidFormat();
    return NewString(text);
}

Guid Guid::Parse(const Ref<String>& input)
{
    if (input.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("input"));
    Guid guid;
    if (!ParseAnyForm(TextOf(input), guid))
        ThrowBadGuid();
    return guid;
}

bool Guid::TryParse(const Ref<String>& input, Guid& result)
{
    result = Empty;
    Guid guid;
    if (input.Get() == nullptr || !ParseAnyForm(TextOf(input), guid))
        return false;
    result = guid;
    return true;
}

Guid Guid::ParseExact(const Ref<String>& input, const Ref<String>& format)
{
    if (input.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("input"));
    if (format.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("format"));
    if (!IsGuidFormat(TextOf(format)))
        ThrowBadGuidFormat();
    Guid guid;
    if (!ParseForm(TextOf(input), TextOf(format)[0], guid))
        ThrowBadGuid();
    return guid;
}

bool Guid::TryParseExact(const Ref<String>& input, const Ref<String>& format, Guid& result)
{
    result = Empty;
    Guid guid;
    if (input.Get() == nullptr || !IsGuidFormat(TextOf(format)) || !ParseForm(TextOf(input), TextOf(format)[0], guid))
        return false;
    result = guid;
    return true;
}

int32_t Guid::GetHashCode() const
{
    return int32_t(uint32_t(_a) ^ (uint32_t(uint16_t(_b)) << 16 | uint16_t(_c)) ^ (uint32_t(_f) << 24 | _k));
}

int32_t Guid::CompareTo(const Guid& other) const
{
    uint8_t mine[16], theirs[16];
    const uint32_t a = uint32_t(_a), otherA = uint32_t(other._a);
    if (a != otherA)
        return a < otherA ? -1 : 1;
    if (_b != other._b)
        return uint16_t(_b) < uint16_t(other._b) ? -1 : 1;
    if (_c != other._c)
        return uint16_t(_c) < uint16_t(other._c) ? -1 : 1;
    ToBytes(*this, mine);
    ToBytes(other, theirs);
    const int order = memcmp(mine + 8, theirs + 8, 8);
    return (order > 0) - (order < 0);
}
} // namespace System

REDER_VALUE_TYPE_BEGIN(System::Guid, "System", "Guid")
    using System::String;
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(_a, kFieldPrivate);
    REDER_FIELD_ACCESS(_b, kFieldPrivate);
    REDER_FIELD_ACCESS(_c, kFieldPrivate);
    REDER_FIELD_ACCESS(_d, kFieldPrivate);
    REDER_FIELD_ACCESS(_e, kFieldPrivate);
    REDER_FIELD_ACCESS(_f, kFieldPrivate);
    REDER_FIELD_ACCESS(_g, kFieldPrivate);
    REDER_FIELD_ACCESS(_h, kFieldPrivate);
    REDER_FIELD_ACCESS(_i, kFieldPrivate);
    REDER_FIELD_ACCESS(_j, kFieldPrivate);
    REDER_FIELD_ACCESS(_k, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<System::Array<uint8_t>>&));
    REDER_CONSTRUCTOR(void(const Ref<String>&));
    REDER_METHOD(NewGuid);
    REDER_METHOD(ToByteArray);
    REDER_METHOD_SIGNATURE(ToString, Ref<String>() const);
    REDER_METHOD_SIGNATURE(ToString, Ref<String>(const Ref<String>&) const);
    REDER_METHOD(Parse);
    REDER_METHOD(TryParse).Out(1);
    REDER_METHOD(ParseExact);
    REDER_METHOD(TryParseExact).Out(2);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(CompareTo);
REDER_VALUE_TYPE_END()
