#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include "engine/shaders/ShaderTags.h"

TEST(ShaderTags, RegistrationIgnoresCaseAndKeepsTheFirstSpelling)
{
    EXPECT_EQ(19, GetShaderTagID("FORWARDBASE"));
    EXPECT_EQ(19, GetShaderTagID("forwardbase"));
    EXPECT_EQ(19, GetShaderTagID("ForwardBase"));
    EXPECT_EQ("FORWARDBASE", GetShaderTagName(19));
    EXPECT_EQ(4, GetShaderTagID("VERTEX"));
    EXPECT_EQ("Vertex", GetShaderTagName(4));
    EXPECT_EQ(0, GetShaderTagID(""));
    EXPECT_EQ("", GetShaderTagName(0));
    EXPECT_EQ("<unknown tag>", GetShaderTagName(100000));
    EXPECT_EQ(1, g_ShaderTagLightMode);
    EXPECT_EQ(17, g_ShaderTagRenderPipeline);
    const ShaderTagID expectedPassTypes[kShaderPassTypeCount] = {18, 4, 5, 6, 19, 20, 21, 22, 2, 3, 23, 24, 25, 26, 27};
    for (int type = 0; type < kShaderPassTypeCount; ++type)
        EXPECT_EQ(expectedPassTypes[type], g_ShaderPassTypeTags[type]) << type;
    EXPECT_EQ("VERTEXLM\xC3\xA9", ToUpperASCII("VertexLM\xC3\xA9"));
}

TEST(ShaderTags, ThreadsRegisteringOneNewNameGetOneID)
{
    std::atomic<ShaderTagID> ids[8];
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { ids[t] = GetShaderTagID(t % 2 == 0 ? "RaceTag" : "racetag"); });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < 8; ++t)
        EXPECT_EQ(ids[0].load(), ids[t].load());
    EXPECT_EQ(ids[0].load() + 1, GetShaderTagID("AnotherTag"));
}
