#include <gtest/gtest.h>
#include "engine/web/DownloadHandler.h"
#include "engine/web/WebHeaders.h"

TEST(DownloadHandlerBuffer, ProgressFollowsTheAnnouncedLength)
{
    DownloadHandlerBuffer* handler = DownloadHandlerBuffer::Create();
    HeaderHelper headers;
    headers.Set("content-type", "text/plain", false);
    headers.Set("Content-Length", " 1000", false);
    handler->OnHeaders(headers);
    EXPECT_EQ(handler->GetContentType(), "text/plain");
    EXPECT_TRUE(handler->IsSizeKnown());
    handler->OnReceiveContentLength(1000);
    std::string quarter(250, 'x');
    handler->OnReceiveData(quarter.data(), uint32_t(quarter.size()));
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.25f);
    handler->OnCompleteContent();
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
    EXPECT_EQ(handler->GetExpectedSize(), 250u);
    handler->Release();
}

TEST(DownloadHandlerBuffer, AHugeAnnouncementReservesOnlyTheCap)
{
    DownloadHandlerBuffer* handler = DownloadHandlerBuffer::Create();
    handler->OnReceiveContentLength(uint64_t(1) << 40);
    EXPECT_LE(handler->GetCapacity(), DownloadHandlerBuffer::kMaximumReservation);
    handler->OnReceiveData("abc", 3);
    EXPECT_EQ(handler->CopyText(), "abc");
    handler->Release();
}

TEST(DownloadHandlerBuffer, WithoutALengthProgressIsTheFillRatio)
{
    DownloadHandlerBuffer* handler = DownloadHandlerBuffer::Create();
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.0f);
    handler->OnReceiveData("abc", 3);
    float progress = handler->GetProgress();
    EXPECT_GT(progress, 0.0f);
    EXPECT_LE(progress, 1.0f);
    EXPECT_FLOAT_EQ(progress, 3.0f / float(handler->GetCapacity()));
    handler->Release();
}

TEST(UploadHandlerRaw, ReadsInPiecesThenEnds)
{
    const char body[] = "0123456789";
    UploadHandlerRaw* handler = UploadHandlerRaw::Create(body, 10);
    char out[4];
    EXPECT_EQ(handler->Read(out, 1, 4), 4u);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.4f);
    EXPECT_EQ(handler->Read(out, 2, 2), 4u);
    EXPECT_EQ(handler->Read(out, 1, 4), 2u);
    EXPECT_EQ(std::string(out, 2), "89");
    EXPECT_EQ(handler->Read(out, 1, 4), 0u);
    handler->Reset();
    uint32_t length = 100;
    EXPECT_EQ(handler->GetChunk(length), handler->GetData());
    EXPECT_EQ(length, 10u);
    handler->Advance(7);
    EXPECT_EQ(handler->GetRemaining(), 3u);
    handler->Release();

    UploadHandlerRaw* empty = UploadHandlerRaw::Create(nullptr, 0);
    EXPECT_FLOAT_EQ(empty->GetProgress(), 1.0f);
    EXPECT_EQ(empty->GetData(), nullptr);
    EXPECT_EQ(empty->Read(out, 1, 4), UploadHandler::kNoBody);
    empty->Release();
}

TEST(DownloadHandlerBuffer, ContentLengthIsReadLeniently)
{
    struct Case
    {
        const char* value;
        uint64_t length;
    } cases[] = {
        {"\t\r\n 42", 42}, {"+42", 42}, {"42; junk", 42}, {"-42", 0}, {"none", 0}, {"", 0}, {"18446744073709551615", UINT64_MAX},
    };
    for (const Case& c : cases)
    {
        DownloadHandlerBuffer* handler = DownloadHandlerBuffer::Create();
        HeaderHelper headers;
        headers.Set("Content-Length", c.value, false);
        handler->OnHeaders(headers);
        EXPECT_TRUE(handler->IsContentLengthKnown()) << c.value;
        EXPECT_EQ(handler->GetContentLength(), c.length) << c.value;
        handler->Release();
    }
}
