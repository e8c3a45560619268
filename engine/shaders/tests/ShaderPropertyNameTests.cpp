#include <gtest/gtest.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"

namespace
{
// Recreates the table around each test, so run-time numbering starts again.
class ShaderPropertyNameTest : public testing::Test
{
protected:
    ShaderPropertyNameTest() { DestroyShaderPropertyNameTable(); }
    ~ShaderPropertyNameTest() override
    {
        DestroyShaderPropertyNameTable();
        CreateShaderPropertyNameTable();
    }
};

TEST_F(ShaderPropertyNameTest, BuiltinNamesCarryTheirTableInTheTopBits)
{
    CreateShaderPropertyNameTable();
    EXPECT_EQ(0x40000000 | 10, GetShaderPropertyID("glstate_light2_position"));
    EXPECT_EQ(int32_t(0x80000006u), GetShaderPropertyID("_World2Shadow"));
    EXPECT_EQ(int32_t(0xC0000000u), GetShaderPropertyID("white"));
    EXPECT_EQ(0x40000000, GetShaderPropertyID("reder_LightColor0"));
    // Names queued by handles (an earlier test's too) are numbered first at each creation.
    const int32_t mainTex = GetShaderPropertyID("_MainTex");
    EXPECT_GE(mainTex, 1);
    EXPECT_EQ(mainTex + 1, GetShaderPropertyID("_maintex"));
    EXPECT_EQ(mainTex, GetShaderPropertyID("_MainTex"));
    ShaderPropertyName vector121;
    vector121.index = 0x40000000 | 121;
    EXPECT_STREQ("<noninit>", vector121.GetName());
    ShaderPropertyName past;
    past.index = mainTex + 2;
    EXPECT_STREQ("<noninit>", past.GetName());
    EXPECT_EQ(-1, GetShaderPropertyID("<noninit>"));
    EXPECT_EQ(-1, FindShaderPropertyIDByHash(GetShaderPropertyNameHash("never registered")));
    EXPECT_EQ(mainTex + 1, FindShaderPropertyIDByHash(GetShaderPropertyNameHash("_maintex")));
}

TEST_F(ShaderPropertyNameTest, QueuedNamesGetTheirIDsAgainAfterEachCreation)
{
    static ShaderPropertyName s_A, s_B, s_Builtin, s_C;
    for (ShaderPropertyName* name : {&s_A, &s_B, &s_Builtin, &s_C})
        name->index = -1;
    s_A.Init("_QueuedA");
    s_B.Init("_QueuedB");
    s_Builtin.Init("_Time");
    s_C.Init("_QueuedA");
    EXPECT_EQ(-1, s_A.index);
    // A lookup before the table exists answers -1 and leaves nothing queued behind.
    EXPECT_EQ(-1, GetShaderPropertyID("_TooEarly"));
    for (int round = 0; round < 2; ++round)
    {
        CreateShaderPropertyNameTable();
        EXPECT_EQ(0, GetShaderPropertyID(""));
        EXPECT_EQ(1, s_A.index);
        EXPECT_EQ(2, s_B.index);
        EXPECT_EQ(0x40000000 | 75, s_Builtin.index);
        EXPECT_EQ(1, s_C.index);
        EXPECT_STREQ("_QueuedB", s_B.GetName());
        EXPECT_GE(GetShaderPropertyID("_Later"), 3);
        DestroyShaderPropertyNameTable();
    }
}

TEST_F(ShaderPropertyNameTest, ThreadsRacingOnANewNameGetOneID)
{
    CreateShaderPropertyNameTable();
    std::atomic<bool> go{false};
    std::vector<int32_t> ids(8, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
    {
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            ids[size_t(i)] = GetShaderPropertyID("_Raced");
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    for (int32_t id : ids)
        EXPECT_EQ(ids[0], id);
    EXPECT_EQ(ids[0] + 1, GetShaderPropertyID("_AfterRace"));
}

// The engine's run-time initialisation makes the table and its clean-up frees it; names
// registered afterwards start again from "".
TEST(ShaderPropertyNameTableDeathTest, TheRunTimeInitialiseAndCleanUpWalksMakeAndFreeTheTable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RunRuntimeStaticCleanUp();
            const bool freed = !IsShaderPropertyNameTableCreated() && GetShaderPropertyID("_Color") == -1 && GetShaderKeywordCount() == 0;
            RunRuntimeStaticInitialise();
            const bool made = IsShaderPropertyNameTableCreated();
            // The keyword and tag registries come with the run-time start too.
            const bool registries = GetShaderKeywordCount() >= 33 && GetShaderTagID("LightMode") != 0;
            std::fprintf(stderr, "freed %d, made %d, empty name %d, registries %d", int(freed), int(made), GetShaderPropertyID(""), int(registries));
            RunRuntimeStaticCleanUp();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "freed 1, made 1, empty name 0, registries 1");
}

TEST(BuiltinShaderParamsTests, LookupsAliasesAndArrays)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam("_ProjectionParams", &index));
    EXPECT_EQ(38, index);
    EXPECT_TRUE(FindBuiltinVectorParam("reder_LightPosition", &index));
    EXPECT_EQ(8, index);
    EXPECT_EQ(8, GetBuiltinVectorArraySize(8));
    EXPECT_EQ(1, GetBuiltinVectorArraySize(9));
    EXPECT_TRUE(FindBuiltinMatrixParamByName("reder_World2Shadow0", &index));
    EXPECT_EQ(6, index);
    EXPECT_EQ(4, GetBuiltinMatrixArraySize(6));
    EXPECT_TRUE(FindBuiltinMatrixParam("_Object2World", &index));
    EXPECT_EQ(0, index);
    EXPECT_FALSE(FindBuiltinTextureParam("White", nullptr));
    EXPECT_STREQ("white", GetBuiltinTextureName(0));
    EXPECT_STREQ("<noninit>", GetBuiltinTextureName(25));
}
} // namespace
