#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/memory/BaseAllocator.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/objects/MessageId.h"
#include "engine/render/modules/TerrainTreeVFXRegistrations.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderTags.h"

namespace
{
int32_t LiveAllocations()
{
    int32_t count = 0;
    for (MemLabelId label : {kMemTerrain, kMemPoolAlloc, kMemVFX, kMemDefault})
        if (BaseAllocator* allocator = GetMemoryManager().GetAllocator(label))
            count += allocator->GetAllocationCount();
    return count;
}

TEST(TerrainTreeVFXRegistrations, StartUpAndShutDownLeaveNoAllocationBehind)
{
    // The property and keyword names it registers stay in the process-wide tables.
    CreateTerrainTreeVFXRegistrations();
    DestroyTerrainTreeVFXRegistrations();
    const int32_t before = LiveAllocations();
    CreateTerrainTreeVFXRegistrations();
    const TerrainTreeVFXRegistrations& registrations = GetTerrainTreeVFXRegistrations();
    ASSERT_NE(registrations.splatMaterial, nullptr);
    EXPECT_GT(LiveAllocations(), before);
    // A block from the shared pool comes back to it, and its page goes at shut-down.
    void* block = registrations.smallBlocks->Allocate();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(registrations.smallBlocks->GetBlockSize(), 64u);
    EXPECT_EQ(registrations.smallBlocks->GetPageSize(), 0x8000u);
    registrations.smallBlocks->Deallocate(block);
    DestroyTerrainTreeVFXRegistrations();
    EXPECT_EQ(LiveAllocations(), before);
    EXPECT_EQ(registrations.splatMaterial, nullptr);
    EXPECT_EQ(registrations.smallBlocks, nullptr);
    EXPECT_EQ(registrations.defaultCPUBufferDesc, nullptr);

    // A second start-up after a shut-down works the same.
    CreateTerrainTreeVFXRegistrations();
    EXPECT_NE(registrations.splatMaterial, nullptr);
    DestroyTerrainTreeVFXRegistrations();
    EXPECT_EQ(LiveAllocations(), before);
}

TEST(TerrainTreeVFXRegistrations, NamesKeywordsAndTagsGetTheTablesIDs)
{
    CreateTerrainTreeVFXRegistrations();
    int count = 0;
    const ShaderPropertyName* names = GetTerrainTreePropertyNames(count);
    ASSERT_GT(count, 0);
    ASSERT_NE(names[0].index, -1);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(names[i].index, GetShaderPropertyID(names[i].GetName())) << i;
    const TerrainTreeVFXRegistrations& registrations = GetTerrainTreeVFXRegistrations();
    EXPECT_EQ(registrations.splatMaterial->controlProperty, GetShaderPropertyID("_Control"));
    EXPECT_EQ(registrations.onPlayEvent, GetShaderPropertyID("OnPlay"));
    EXPECT_EQ(GetShaderKeywordName(ShaderKeyword(registrations.splatMaterial->normalMapKeyword)), "_NORMALMAP");
    EXPECT_EQ(GetShaderKeywordKind(ShaderKeyword(registrations.splatMaterial->maskMapKeyword)), 6);
    EXPECT_EQ(GetShaderTagName(registrations.splatMaterial->splatCountTag), "SplatCount");
    EXPECT_STREQ(GetOnTerrainChangedMessage().GetScriptParameterClassName(), "TerrainChangedFlags");
    EXPECT_TRUE(GetOnTerrainChangedMessage().HasOption(kMessageSendToScripts));
    DestroyTerrainTreeVFXRegistrations();
    EXPECT_EQ(names[0].index, -1);
}
} // namespace
