#include <gtest/gtest.h>
#include <set>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/metal/TextureRecordPool.h"

TEST(TextureRecordPool, PagesOf255AreReusedBeforeANewOneIsMade)
{
    TextureRecordPool pool;
    std::vector<TextureRecordMetal*> records;
    for (int i = 0; i < 256; ++i)
        records.push_back(pool.Allocate());
    EXPECT_EQ(2u, pool.GetPageCount());
    EXPECT_EQ(256u, std::set<TextureRecordMetal*>(records.begin(), records.end()).size());

    // A freed record of the first page comes back, zeroed, before the pool grows.
    records[7]->anisoLevel = 9;
    records[7]->recordFlags = 1;
    pool.Free(records[7]);
    pool.Free(records[3]);
    for (int i = 256; i < 255 * 2; ++i)
        records.push_back(pool.Allocate());
    EXPECT_EQ(2u, pool.GetPageCount());
    TextureRecordMetal* first = pool.Allocate();
    TextureRecordMetal* second = pool.Allocate();
    EXPECT_EQ(records[3], first);   // the last freed is the first reused
    EXPECT_EQ(records[7], second);
    EXPECT_EQ(0, second->anisoLevel);
    EXPECT_EQ(0, second->recordFlags);
    EXPECT_EQ(nullptr, second->texture);
    pool.Allocate();
    EXPECT_EQ(3u, pool.GetPageCount());
}

TEST(TextureRecordPool, NullAndForeignRecordsAreLeftAlone)
{
    TextureRecordPool pool;
    TextureRecordMetal* record = pool.Allocate();
    TextureRecordMetal outside;
    LogCapture capture;
    pool.Free(nullptr);
    EXPECT_EQ(0u, capture.Count());
    pool.Free(&outside);
    pool.Free(reinterpret_cast<TextureRecordMetal*>(reinterpret_cast<unsigned char*>(record) + 1));   // inside a page, not a record
    EXPECT_EQ(2u, capture.Count());
    EXPECT_NE(record, pool.Allocate()) << "the pool's free chain is untouched";
}
