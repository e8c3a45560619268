#include <gtest/gtest.h>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/streaming/TextureStreamingResultTable.h"
#include "engine/core/streaming/TextureStreamingTable.h"

namespace
{
// Releases every table a test made, whatever the test's outcome.
struct Tables
{
    std::vector<TextureStreamingTable*> tables;
    TextureStreamingTable* Add(TextureStreamingTable* t)
    {
        tables.push_back(t);
        return t;
    }
    ~Tables()
    {
        for (TextureStreamingTable* t : tables)
            t->Release();
    }
};

uint64_t BytesPerTexelFromFormat(int32_t width, int32_t height, int32_t format)
{
    return uint64_t(width) * uint64_t(height) * uint64_t(format);
}

struct ImageSizeRule
{
    explicit ImageSizeRule(TextureImageSizeFunction f) { SetTextureStreamingImageSizeFunction(f); }
    ~ImageSizeRule() { SetTextureStreamingImageSizeFunction(nullptr); }
};

TEST(TextureStreamingTable, MipSizesSumLevelsDownToEightWithEachSideAtLeastOne)
{
    ImageSizeRule rule(&BytesPerTexelFromFormat);
    Tables tables;
    TextureStreamingTable* table = tables.Add(TextureStreamingTable::Create());

    const int32_t big = table->AddTexture(1024, 512, 2, 255, 300, 0x85);
    const TextureStreamingTexture& t = table->GetTextures()[big];
    EXPECT_EQ(t.sizes[8], 4 * 2 * 2); // mip 8 alone: 4 x 2 texels
    int64_t sum = 0;
    for (int level = 0; level <= 8; ++level)
        sum += int64_t(1024 >> level) * (512 >> level) * 2;
    EXPECT_EQ(t.sizes[0], sum);
    EXPECT_EQ(t.texelCount, 1024.0f * 512.0f);
    EXPECT_EQ(t.mipOffset, 127); // clamped to int8
    EXPECT_EQ(t.value, 255);
    EXPECT_EQ(t.requested, 0x05);
    EXPECT_EQ(t.loaded, 0x05);

    const int32_t small = table->AddTexture(2, 2, 4, 0, -200, 0);
    EXPECT_EQ(table->GetTextures()[small].sizes[0], 2 * 2 * 4 + 8 * 4); // mips 1..8 are 1 x 1
    EXPECT_EQ(table->GetTextures()[small].mipOffset, -128);

    // A texture whose mips exceed the int32 fields saturates instead of wrapping.
    const int32_t huge = table->AddTexture(32768, 32768, 16, 0, 0, 0);
    EXPECT_EQ(table->GetTextures()[huge].sizes[0], INT32_MAX);
    EXPECT_GT(table->GetTextures()[huge].sizes[8], 0);
}

TEST(TextureStreamingTable, RemovedTextureIndicesAreReusedAndRemovingTwiceIsHarmless)
{
    Tables tables;
    TextureStreamingTable* table = tables.Add(TextureStreamingTable::Create());
    const int32_t a = table->AddTexture(4, 4, 0, 0, 0, 0);
    const int32_t b = table->AddTexture(8, 8, 0, 0, 0, 0);
    table->RemoveTexture(a);
    table->RemoveTexture(a);   // already free: must not loop the free list
    table->RemoveTexture(99);  // beyond the array: ignored
    table->RemoveTexture(-1);
    EXPECT_EQ(table->GetTextureCount(), 1);
    EXPECT_EQ(table->GetFreeTextureCount(), 1);
    EXPECT_EQ(table->GetTextures()[a].texelCount, -1.0f);

    table->RefreshValidTextureFlags();
    EXPECT_EQ(table->GetValidFlags()[a], 0);
    EXPECT_EQ(table->GetValidFlags()[b], 1);

    EXPECT_EQ(table->AddTexture(16, 16, 0, 0, 0, 0), a);
    EXPECT_EQ(table->AddTexture(16, 16, 0, 0, 0, 0), 2);
    EXPECT_EQ(table->GetFreeTextureCount(), 0);
    EXPECT_EQ(table->GetValidFlags()[a], 0); // recomputed only by RefreshValidTextureFlags
    EXPECT_GE(table->GetTextures().capacity(), 100u);
}

TEST(TextureStreamingTable, FreedRunsAreReusedByLength)
{
    Tables tables;
    TextureStreamingTable* table = tables.Add(TextureStreamingTable::Create());
    const int32_t r0 = table->AddRenderer();
    const int32_t r1 = table->AddRenderer();
    const TextureStreamingReference refs[3] = {{1, 0.5f}, {2, 1.0f}, {3, 2.0f}};

    table->GetRenderers()[r0].countWord = 3u << 30; // the manager's flags survive changes
    TextureStreamingReference* run = table->SetRendererTextures(r0, 3, refs);
    EXPECT_EQ(run[2].textureIndex, 3);
    EXPECT_EQ(table->GetRenderers()[r0].countWord, (3u << 30) | 3u);
    const int32_t first = table->GetRenderers()[r0].firstReference;

    table->FreeRendererTextures(r0);
    EXPECT_EQ(table->GetRenderers()[r0].firstReference, -1);
    EXPECT_EQ(table->GetRenderers()[r0].countWord, 3u << 30);
    EXPECT_EQ(table->GetReferencesFree(), 3);
    EXPECT_TRUE(table->NeedsCompaction(0.01f));

    table->SetRendererTextures(r1, 3, refs);
    EXPECT_EQ(table->GetRenderers()[r1].firstReference, first);
    EXPECT_EQ(table->GetReferencesFree(), 0);
    EXPECT_EQ(table->GetReferencesInUse(), 3);

    // Giving a renderer a new list frees its old run rather than leaking it.
    table->SetRendererTextures(r1, 2, refs);
    EXPECT_EQ(table->GetReferencesInUse(), 2);
    EXPECT_EQ(table->GetReferencesFree(), 3);
    EXPECT_EQ(table->SetRendererTextures(r1, 0, refs), nullptr);
    EXPECT_EQ(table->GetReferencesInUse(), 0);

    // Removing a renderer moves the last one into its place.
    table->SetRendererTextures(r1, 1, refs);
    table->RemoveRenderer(r0);
    ASSERT_EQ(table->GetRenderers().size(), 1u);
    EXPECT_EQ(table->GetRendererReferences(0)[0].textureIndex, 1);

    // A stale renderer index is refused with an error instead of touching another's run.
    LogCapture log;
    table->RemoveRenderer(1);
    table->FreeRendererTextures(-1);
    EXPECT_EQ(table->SetRendererTextures(5, 1, refs), nullptr);
    EXPECT_EQ(table->GetRendererReferences(1), nullptr);
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_EQ(table->GetRenderers().size(), 1u);
    EXPECT_EQ(table->GetReferencesInUse(), 1);
}

TEST(TextureStreamingTable, CopiesAreIndependentAndCompactionClosesGaps)
{
    Tables tables;
    TextureStreamingTable* shared = tables.Add(TextureStreamingTable::Create());
    shared->AddTexture(4, 4, 0, 0, 0, 0);
    const TextureStreamingReference refs[4] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}};
    for (int i = 0; i < 3; ++i)
        shared->SetRendererTextures(shared->AddRenderer(), 4 - i, refs);
    shared->FreeRendererTextures(0);

    shared->AddReference(); // a job holds it
    TextureStreamingTable* mine = shared->MakeUnique();
    ASSERT_NE(mine, shared);
    tables.Add(mine);
    EXPECT_EQ(shared->GetRefCount(), 1);
    mine->AddTexture(8, 8, 0, 0, 0, 0);
    mine->SetRendererTextures(1, 1, refs);
    EXPECT_EQ(shared->GetTextureCount(), 1);
    EXPECT_EQ(shared->GetRenderers()[1].countWord & kTextureStreamingCountMask, 3u);
    EXPECT_EQ(mine->MakeUnique(), mine);

    TextureStreamingTable* compact = tables.Add(shared->CloneCompacted());
    EXPECT_EQ(compact->GetReferences().size(), 5u);
    EXPECT_EQ(compact->GetReferencesFree(), 0);
    EXPECT_EQ(compact->GetRenderers()[1].firstReference, 0);
    EXPECT_EQ(compact->GetRenderers()[2].firstReference, 3);
    EXPECT_EQ(compact->GetRendererReferences(2)[1].uvDensity, 2.0f);
    EXPECT_FALSE(compact->NeedsCompaction(0.0f));
}

TEST(TextureStreamingResultTable, ResizeSizesJobsAndTexturesAndFillsThem)
{
    TextureStreamingResultTable* results = TextureStreamingResultTable::Create();
    results->defaultMip = 3;
    results->Resize(10, 1025);
    EXPECT_EQ(results->jobCount, 3);
    ASSERT_EQ(results->jobResults.size(), 3u);
    EXPECT_EQ(results->jobResults[2].size(), 10u);
    EXPECT_EQ(results->jobResults[2][9].mip, 3);
    EXPECT_EQ(results->jobResults[2][9].requirement, kTextureStreamingNoRequirement);
    ASSERT_EQ(results->textureResults.size(), 10u);
    EXPECT_EQ(results->textureResults[0].keptMip, 3);
    EXPECT_GE(results->textureResults.capacity(), 100u);
    EXPECT_TRUE(results->NeedsShrink(0.5f));

    results->SetItemsPerJob(0); // ignored
    EXPECT_EQ(results->itemsPerJob, 512);
    results->SetItemsPerJob(2000);
    EXPECT_EQ(results->jobCount, 1);
    results->Resize(10, 0);
    EXPECT_EQ(results->jobCount, 1);

    results->AddReference();
    TextureStreamingResultTable* mine = results->MakeUnique();
    ASSERT_NE(mine, results);
    mine->textureResults[0].desiredMip = 7;
    EXPECT_EQ(results->textureResults[0].desiredMip, 3);
    mine->Release();
    results->Release();
}
}
