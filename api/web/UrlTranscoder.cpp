#include "api/web/UrlTranscoder.h"
#include <algorithm>
#include <cctype>

namespace
{
int HexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view Trim(std::string_view text, std::string_view characters)
{
    size_t begin = text.find_first_not_of(characters);
    if (begin == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(characters);
    return text.substr(begin, end - begin + 1);
}
} // namespace

std::vector<uint8_t> UrlTranscoder::Decode(std::string_view bytes, uint8_t escape, std::string_view space)
{
    std::vector<uint8_t> output;
    output.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size())
    {
        if (!space.empty() && bytes.substr(at, space.size()) == space)
        {
            output.push_back(' ');
            at += space.size();
        }
        else if (uint8_t(bytes[at]) == escape && at + 2 < bytes.size())
        {
            int high = HexValue(uint8_t(bytes[at + 1]));
            int low = HexValue(uint8_t(bytes[at + 2]));
            output.push_back(high < 0 || low < 0 ? uint8_t('?') : uint8_t(high * 16 + low));
            at += 3;
        }
        else
        {
            output.push_back(uint8_t(bytes[at]));
            ++at;
        }
    }
    return output;
}

std::string WebRequestUtils::DecodeUrlText(std::string_view text)
{
    std::vector<uint8_t> bytes = UrlTranscoder::Decode(text);
    return std::string(bytes.begin(), bytes.end());
}

std::string GetContentTypeCharset(std::string_view contentType)
{
    std::string lower(contentType);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    size_t charset = lower.find("charset");
    if (charset == std::string::npos)
        return {};
    size_t equals = contentType.find('=', charset);
    if (equals == std::string_view::npos)
        return {};
    std::string_view name = Trim(contentType.substr(equals + 1), " \t");
    name = Trim(Trim(name, "'\""), " \t");
    name = name.substr(0, name.find(';'));
    // A quoted name followed by more parameters still has its closing quote here.
    return std::string(Trim(Trim(name, " \t'\""), " \t"));
}
