#include <gtest/gtest.h>
#include <string>
#include "engine/web/HostWWW.h"
#include "engine/web/WebHeaders.h"

namespace
{
const char kHttpNotice[] = "You are using download over http.";

// Whether creating a connection to `url` prints the plain-http notice; the connection is never started.
bool CreatingPrintsTheNotice(const char* url)
{
    HeaderHelper headers;
    testing::internal::CaptureStdout();
    void* connection = HostWWWCreateConnection(nullptr, "GET", headers, url);
    std::fflush(stdout);
    std::string printed = testing::internal::GetCapturedStdout();
    HostWWWDestroyConnection(connection);
    size_t first = printed.find(kHttpNotice);
    EXPECT_EQ(first == std::string::npos ? first : printed.find(kHttpNotice, first + 1), std::string::npos) << "printed twice";
    return first != std::string::npos;
}
} // namespace

TEST(HostHttpConnection, PlainHttpIsNoticedOncePerConnectionWhateverTheSchemesCase)
{
    EXPECT_TRUE(CreatingPrintsTheNotice("http://127.0.0.1:8080/data"));
    EXPECT_TRUE(CreatingPrintsTheNotice("HTTP://user:pass@127.0.0.1/data"));
    EXPECT_FALSE(CreatingPrintsTheNotice("https://127.0.0.1/data"));
    EXPECT_FALSE(CreatingPrintsTheNotice("not a url"));
}
