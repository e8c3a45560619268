#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "platform/linux/net/HttpResponseParser.h"

namespace
{
struct RecordingResponse : HttpResponseListener
{
    void OnResponseStatus(int32_t) override {}
    void OnResponseHeader(const std::string& name, const std::string& value) override { headers.push_back(name + "=" + value); }
    void OnResponseHeadersComplete() override { ++headerBlocks; }
    bool OnResponseBody(const uint8_t* bytes, size_t length) override
    {
        body.append(reinterpret_cast<const char*>(bytes), length);
        return true;
    }
    std::vector<std::string> headers;
    std::string body;
    int headerBlocks = 0;
};

// Feeds the text one byte at a time, as the slowest network would.
bool FeedBytewise(HttpResponseParser& parser, const std::string& text, RecordingResponse& response)
{
    for (char c : text)
    {
        if (!parser.Feed(reinterpret_cast<const uint8_t*>(&c), 1, response))
            return false;
    }
    return true;
}
} // namespace

TEST(HttpResponseParser, FramingsGiveTheSameBodyWhateverTheFeedSize)
{
    const std::pair<const char*, const char*> cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", "hello"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;ext=1\r\nhel\r\n2\r\nlo\r\n0\r\nTrailer: x\r\n\r\n", "hello"},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok"},
        {"HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", ""},
    };
    for (const auto& c : cases)
    {
        HttpResponseParser whole;
        RecordingResponse wholeResponse;
        ASSERT_TRUE(whole.Feed(reinterpret_cast<const uint8_t*>(c.first), std::strlen(c.first), wholeResponse)) << whole.GetError();
        EXPECT_TRUE(whole.IsComplete()) << c.first;
        EXPECT_EQ(wholeResponse.body, c.second);
        EXPECT_EQ(wholeResponse.headerBlocks, 1);

        HttpResponseParser bytewise;
        RecordingResponse bytewiseResponse;
        ASSERT_TRUE(FeedBytewise(bytewise, c.first, bytewiseResponse)) << bytewise.GetError();
        EXPECT_EQ(bytewiseResponse.body, c.second);
    }
}

TEST(HttpResponseParser, ABodyUntilCloseEndsWithTheConnection)
{
    HttpResponseParser parser;
    RecordingResponse response;
    std::string text = "HTTP/1.0 200 OK\r\nX-A: 1\r\n\r\nsome bytes";
    ASSERT_TRUE(parser.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size(), response));
    EXPECT_FALSE(parser.IsComplete());
    EXPECT_TRUE(parser.FinishAtEnd());
    EXPECT_EQ(response.body, "some bytes");
    EXPECT_EQ(response.headers, std::vector<std::string>{"X-A=1"});

    HttpResponseParser cut;
    RecordingResponse cutResponse;
    std::string partial = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc";
    ASSERT_TRUE(cut.Feed(reinterpret_cast<const uint8_t*>(partial.data()), partial.size(), cutResponse));
    EXPECT_FALSE(cut.FinishAtEnd());
}

TEST(HttpResponseParser, MalformedAndHostileResponsesAreRefused)
{
    const char* cases[] = {
        "HTTP/2 200 OK\r\n\r\n",
        "HTTP/1.1 20 OK\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n",
        "HTTP/1.1 200 OK\r\nBad Name: x\r\n\r\n",
        "HTTP/1.1 200 OK\r\n folded: x\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabX\r\n",
        "HTTP/1.1 101 Switching Protocols\r\n\r\n",
    };
    for (const char* text : cases)
    {
        HttpResponseParser parser;
        RecordingResponse response;
        EXPECT_FALSE(parser.Feed(reinterpret_cast<const uint8_t*>(text), std::strlen(text), response)) << text;
        EXPECT_FALSE(parser.GetError().empty()) << text;
    }

    HttpResponseParser huge;
    RecordingResponse hugeResponse;
    std::string head = "HTTP/1.1 200 OK\r\n";
    bool refused = !huge.Feed(reinterpret_cast<const uint8_t*>(head.data()), head.size(), hugeResponse);
    std::string header = "X-Pad: " + std::string(1000, 'a') + "\r\n";
    for (int i = 0; i < 100 && !refused; ++i)
        refused = !huge.Feed(reinterpret_cast<const uint8_t*>(header.data()), header.size(), hugeResponse);
    EXPECT_TRUE(refused);
}

TEST(HttpResponseParser, ChunkedFramingWinsOverALength)
{
    HttpResponseParser parser;
    RecordingResponse response;
    std::string text = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n";
    ASSERT_TRUE(parser.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size(), response));
    EXPECT_TRUE(parser.IsComplete());
    EXPECT_EQ(parser.GetFraming(), HttpResponseParser::Framing::Chunked);
    EXPECT_EQ(response.body, "ok");
}
