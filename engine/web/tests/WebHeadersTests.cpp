#include <gtest/gtest.h>
#include "engine/web/WebErrors.h"
#include "engine/web/WebHeaders.h"
#include "engine/web/WebUrl.h"

struct HeaderCase
{
    const char* name;
    const char* value;
    int32_t expected;
};

TEST(WebHeaders, TheValidatedSetterAppliesNameValueAndSystemRules)
{
    const HeaderCase cases[] = {
        {"X-Custom", "a (comment) b", 0},
        {"Accept-Language", "en (comment)", 33},
        {"From", "me (x)", 33},
        {"X-Folded", "one\r\n two", 0},
        {"X-Folded", "one\r\n", 33},
        {"X-Bare", "one\rtwo", 33},
        {"X-Quoted", "\"a\\\"b\"", 0},
        {"X-Quoted", "\"open", 33},
        {"X-Backslash", "a\\b", 33},
        {"X-Comment", "a )", 33},
        {"X-Tab", "a\tb", 33},
        {"X-High", "caf\xc3\xa9", 33},
        {"", "v", 32},
        {"Bad Name", "v", 32},
        {"Bad:Name", "v", 32},
        {"Content-Length", "5", 34},
        {"content-length", "5", 34},
        {"TRANSFER-ENCODING", "chunked", 34},
        {"Host", "example", 34},
        {"X-Reder-Version", "1", 34},
        {"Sec-Fetch", "x", 34},
        {"sec-anything", "x", 34},
        {"PROXY-Authorization", "x", 34},
        {"X-Empty", "", 0},
    };
    for (const HeaderCase& c : cases)
    {
        HeaderHelper headers;
        EXPECT_EQ(SetRequestHeader(headers, c.name, c.value, true), c.expected) << c.name << ": " << c.value;
        EXPECT_EQ(headers.GetCount(), c.expected == 0 ? 1u : 0u) << c.name;
    }
}

TEST(WebHeaders, RepeatedNamesJoinWithACommaUnlessReplaced)
{
    HeaderHelper headers;
    ASSERT_EQ(SetRequestHeader(headers, "X-List", "a", false), 0);
    ASSERT_EQ(SetRequestHeader(headers, "x-list", "b", false), 0);
    ASSERT_EQ(headers.GetCount(), 1u);
    EXPECT_STREQ(headers.GetHeaderValue("X-LIST"), "a,b");
    ASSERT_EQ(SetRequestHeader(headers, "X-List", "c", true), 0);
    EXPECT_STREQ(headers.GetHeaderValue("X-List"), "c");
}

TEST(WebHeaders, AFoldIsStoredAsOneSpace)
{
    HeaderHelper headers;
    ASSERT_EQ(SetRequestHeader(headers, "X-Folded", "one\r\n two", true), 0);
    EXPECT_STREQ(headers.GetHeaderValue("X-Folded"), "one two");
}

TEST(WebHeaders, RedirectStatusesAndLimits)
{
    StatusHelper record;
    for (int64_t status : {300, 301, 302, 303, 305, 307, 308})
    {
        record.SetStatus(status);
        EXPECT_TRUE(record.IsRedirect()) << status;
        EXPECT_FALSE(record.IsFinal()) << status;
    }
    for (int64_t status : {304, 306, 200, 404})
    {
        record.SetStatus(status);
        EXPECT_FALSE(record.IsRedirect()) << status;
    }
    record.SetStatus(100);
    EXPECT_FALSE(record.IsFinal());

    StatusHelper multipleChoices;
    multipleChoices.SetStatus(300);
    EXPECT_FALSE(ShouldFollow(multipleChoices));
    multipleChoices.headers.Set("Location", "/x", false);
    EXPECT_TRUE(ShouldFollow(multipleChoices));

    RedirectHelper redirects;
    EXPECT_EQ(redirects.SetLimit(129), 29);
    EXPECT_EQ(redirects.SetLimit(2), 0);
    EXPECT_EQ(redirects.OnResponse(302), 0);
    EXPECT_EQ(redirects.OnResponse(200), 0);
    EXPECT_EQ(redirects.OnResponse(301), 0);
    EXPECT_EQ(redirects.SetLimit(1), 29);
    EXPECT_EQ(redirects.OnResponse(307), 18);
    EXPECT_EQ(redirects.SetLimit(-5), 0);
    EXPECT_EQ(redirects.GetLimit(), -1);
}

TEST(WebErrors, TextsStatusPhrasesAndPlatformCodes)
{
    EXPECT_EQ(GetWebErrorString(1), nullptr);
    EXPECT_EQ(GetWebErrorString(39), nullptr);
    EXPECT_STREQ(GetWebErrorString(2), "Unknown Error");
    EXPECT_STREQ(GetWebErrorString(30), "Encountered invalid redirect (missing Location header?)");
    EXPECT_STREQ(GetWebErrorString(38), "No Internet Connection");
    EXPECT_STREQ(GetHTTPStatusString(306), "Unknown HTTP status");
    EXPECT_STREQ(GetHTTPStatusString(509), "Unknown HTTP status");
    EXPECT_STREQ(GetHTTPStatusString(418), "I'm a teapot");
    EXPECT_STREQ(GetHTTPStatusString(511), "Network Authentication Required");

    const std::pair<int64_t, int32_t> mappings[] = {{-999, 17}, {-1001, 14}, {-1002, 5}, {-1003, 7}, {-1004, 8}, {-1005, 8}, {-1009, 38},
                                                    {-1201, 23}, {-1206, 23}, {-1207, 2}, {-1000, 2}, {-1022, 2}, {306, 6}, {304, 2}};
    for (const auto& mapping : mappings)
        EXPECT_EQ(WebErrorFromPlatformCode(mapping.first), mapping.second) << mapping.first;
}

TEST(WebUrl, ReferencesResolveAgainstTheBase)
{
    const char* base = "http://a/b/c/d;p?q";
    const std::pair<const char*, const char*> cases[] = {
        {"g", "http://a/b/c/g"},       {"./g", "http://a/b/c/g"},     {"g/", "http://a/b/c/g/"}, {"/g", "http://a/g"},
        {"//g", "http://g"},           {"?y", "http://a/b/c/d;p?y"},  {"g?y", "http://a/b/c/g?y"}, {"#s", "http://a/b/c/d;p?q#s"},
        {"..", "http://a/b/"},         {"../g", "http://a/b/g"},      {"../../../g", "http://a/g"}, {"https://x/y", "https://x/y"},
        {"", "http://a/b/c/d;p?q"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveUrl(base, c.first), c.second) << c.first;
}

TEST(WebUrl, UserInformationIsTakenApartAndNeverLogged)
{
    ParsedUrl parsed;
    ASSERT_TRUE(ParseUrl("https://user:secret@host.example:8443/path?q=1#frag", parsed));
    EXPECT_EQ(parsed.scheme, "https");
    EXPECT_EQ(parsed.user, "user");
    EXPECT_EQ(parsed.password, "secret");
    EXPECT_EQ(parsed.host, "host.example");
    EXPECT_EQ(parsed.port, 8443);
    EXPECT_EQ(parsed.pathAndQuery, "/path?q=1");
    EXPECT_EQ(RedactUrlForLog("https://user:secret@host.example:8443/path"), "https://host.example:8443/path");
    EXPECT_FALSE(ParseUrl("http://host:99999/", parsed));
    EXPECT_TRUE(IsLoopbackHostName("127.0.0.1"));
    EXPECT_TRUE(IsLoopbackHostName("LOCALHOST"));
    EXPECT_FALSE(IsLoopbackHostName("127.0.0.1.example"));
    EXPECT_FALSE(IsLoopbackHostName("10.0.0.1"));
}
