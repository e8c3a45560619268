// Byte-level URL decoding for the web request module, and the charset a content type names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class UrlTranscoder
{
public:
    static constexpr uint8_t kUrlEscape = '%';
    static constexpr std::string_view kUrlSpace = "+";
    // The quoted-printable variant; kept with the URL tables, unused by web requests.
    static constexpr uint8_t kQuotedEscape = '=';
    static constexpr std::string_view kQuotedSpace = "_";

    // The space sequence becomes one space; the escape byte and two hexadecimal digits (either
    // case) become that byte, or '?' when they are not hexadecimal; the rest is copied.
    static std::vector<uint8_t> Decode(std::string_view bytes, uint8_t escape = kUrlEscape, std::string_view space = kUrlSpace);
};

namespace WebRequestUtils
{
// UTF-8 in, UTF-8 out: "%41" -> "A", "+" -> " ", "%4G" -> "?".
std::string DecodeUrlText(std::string_view text);
}

// The charset parameter of a content type, trimmed of blanks and quotes and cut at a ';';
// empty when there is none (the caller then decodes as UTF-8).
std::string GetContentTypeCharset(std::string_view contentType);
