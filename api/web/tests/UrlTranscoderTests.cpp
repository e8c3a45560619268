#include <gtest/gtest.h>
#include "api/web/UrlTranscoder.h"

TEST(UrlTranscoder, DecodesEscapesSpacesAndBadPairs)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"%41", "A"}, {"a+b", "a b"}, {"%4G", "?"}, {"%6a%6A", "jj"}, {"100%", "100%"}, {"%4", "%4"}, {"", ""}, {"%C3%A9", "\xC3\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebRequestUtils::DecodeUrlText(c.in), c.out) << c.in;
}

TEST(UrlTranscoder, QuotedPrintableTablesUseTheirOwnBytes)
{
    std::vector<uint8_t> decoded = UrlTranscoder::Decode("a_b=41+", UrlTranscoder::kQuotedEscape, UrlTranscoder::kQuotedSpace);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), "a bA+");
}

TEST(UrlTranscoder, CharsetOfAContentType)
{
    EXPECT_EQ(GetContentTypeCharset("text/plain; charset=ISO-8859-1"), "ISO-8859-1");
    EXPECT_EQ(GetContentTypeCharset("text/plain; Charset = \"iso-8859-1\" "), "iso-8859-1");
    EXPECT_EQ(GetContentTypeCharset("text/plain; CHARSET='latin1'; format=flowed"), "latin1");
    EXPECT_EQ(GetContentTypeCharset("text/plain"), "");
    EXPECT_EQ(GetContentTypeCharset(""), "");
}
