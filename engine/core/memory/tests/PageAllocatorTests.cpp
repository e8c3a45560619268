#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/PageAllocator.h"
#include "engine/core/memory/UploadRingBuffer.h"

namespace
{
std::string g_PageFatalMessage;
void RecordPageFatal(const LogRecord& record) { g_PageFatalMessage = record.message; }

TEST(PageAllocator, ThePageAfterTheLastIsAFatalError)
{
    PageAllocator* pages = new PageAllocator(kMemRenderer, "RenderQueue");
    for (int i = 0; i < PageAllocator::kMaxPages; i++)
        ASSERT_NE(nullptr, pages->AllocatePage(16));
    LogCapture capture;
    SetFatalErrorFunction(RecordPageFatal);
    EXPECT_EQ(nullptr, pages->AllocatePage(16));
    SetFatalErrorFunction(nullptr);
    EXPECT_EQ("RenderQueue Page Allocator out of memory. Maximum allowed memory: 256.0 MB", g_PageFatalMessage);
    EXPECT_EQ(PageAllocator::kMaxPages, pages->GetPageCount());
    pages->FreeAll();
    EXPECT_EQ(0, pages->GetPageCount());
    EXPECT_NE(nullptr, pages->AllocatePage(64));
    delete pages;
}

TEST(PagedBuffer, AReservationThatDoesNotFitStartsANewPage)
{
    PageAllocator* pages = new PageAllocator(kMemRenderer, "Test");
    PagedBuffer buffer(*pages);
    EXPECT_EQ(PagedBuffer::kFirstPageSize, buffer.GetPageSize());
    char* a = static_cast<char*>(buffer.Reserve(100));
    char* b = static_cast<char*>(buffer.Reserve(100));
    EXPECT_EQ(a + 112, b) << "reservations are 16-aligned";
    buffer.Reserve(32700);
    EXPECT_EQ(2, pages->GetPageCount());
    buffer.Reserve(50000);
    EXPECT_EQ(50000, buffer.GetPageSize());
    EXPECT_EQ(3, pages->GetPageCount());
    delete pages;
}

TEST(UploadRingBuffer, WrapsToTheStartOnlyWhenTheOldestEntriesAreGone)
{
    UploadRingBuffer ring(100, kMemTexture);
    EXPECT_EQ(100u, ring.GetCapacity());
    void* first = ring.Allocate(40);  // 48 bytes at 0
    void* second = ring.Allocate(40); // 48 bytes at 48
    ASSERT_TRUE(first && second);
    EXPECT_EQ(nullptr, ring.Allocate(20)) << "no room at the end, and the entry at 0 is in use";
    ring.Free(first);
    void* third = ring.Allocate(20); // 28 bytes: wraps to offset 0
    EXPECT_EQ(first, third);
    EXPECT_EQ(nullptr, ring.Allocate(20)) << "between the wrapped entry and the oldest there are 20 bytes";
    ring.Free(second);
    ring.Free(third);
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(first, ring.Allocate(92));
    EXPECT_EQ(nullptr, ring.Allocate(0));
    ring.Collect(true);
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(nullptr, ring.Allocate(93)) << "larger than the whole ring";

    LogCapture capture;
    int local = 0;
    ring.Free(&local);
    EXPECT_EQ(1u, capture.Count());
}
} // namespace
