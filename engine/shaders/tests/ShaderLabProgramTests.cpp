#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "engine/player/plugins/PluginHooks.h"
#include <cstring>
#include "engine/gfx/GpuProgramFactory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabProgram.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/tests/ShaderAssetTestSupport.h"

namespace
{
// Programs whose code says "FAIL" do not build.
GpuProgram* MakeProgramOfVariantTest(int32_t type, const char* source)
{
    GpuProgram* program = new GpuProgram(type);
    program->failed = std::strcmp(source, "FAIL") == 0 ? 1 : 0;
    return program;
}
} // namespace

class ShaderLabProgramTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        m_A = GetOrCreateShaderKeyword("VARIANT_A");
        m_B = GetOrCreateShaderKeyword("VARIANT_B");
    }
    void TearDown() override
    {
        SetGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        ShaderAssetTest::TearDown();
    }
    ShaderKeywordSet Set(std::initializer_list<ShaderKeyword> keywords) const
    {
        ShaderKeywordSet set;
        for (ShaderKeyword keyword : keywords)
            set.Enable(keyword);
        return set;
    }
    struct Variant
    {
        ShaderKeywordSet keywords;
        const char* code = "";
    };
    // A program with these variants, in order.
    ShaderLabProgram* MakeProgram(std::initializer_list<Variant> variants)
    {
        ShaderLabProgram* program = REDER_NEW(ShaderLabProgram, kMemShader)(variants.size(), 1);
        for (const Variant& variant : variants)
        {
            dynamic_array<uint8_t> code(kMemTempAlloc);
            code.insert(code.end(), reinterpret_cast<const uint8_t*>(variant.code),
                        reinterpret_cast<const uint8_t*>(variant.code) + std::strlen(variant.code));
            program->AddSubProgram(REDER_NEW(ShaderLabSubProgram, kMemShader)("Test", 5, code, nullptr, variant.keywords));
        }
        return program;
    }
    // The GLES 3 device with the failing-program factory.
    void UseFactoryDevice()
    {
        SetRenderer(11);
        GetGraphicsCaps().gles.glslProgramTypes[0] = 5;
        GetGraphicsCaps().gles.glslProgramTypeCount = 1;
        SetGpuProgramFactory(&MakeProgramOfVariantTest);
    }

    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
    ShaderKeyword m_A = 0, m_B = 0;
};

TEST_F(ShaderLabProgramTest, TheBestScoringVariantWinsAndTiesKeepTheFirst)
{
    struct Case
    {
        ShaderKeywordSet requested;
        std::vector<ShaderKeywordSet> variants;
        size_t chosen;
    };
    for (const Case& c : {Case{Set({m_A}), {Set({}), Set({m_A, m_B})}, 0}, Case{Set({m_A, m_B}), {Set({m_A}), Set({m_B})}, 0},
                          Case{Set({}), {Set({m_A}), Set({m_A, m_B})}, 0}, Case{Set({m_B}), {Set({m_A}), Set({m_B})}, 1}})
    {
        ShaderLabProgram* program = REDER_NEW(ShaderLabProgram, kMemShader)(2, 1);
        for (const ShaderKeywordSet& keywords : c.variants)
            program->AddSubProgram(REDER_NEW(ShaderLabSubProgram, kMemShader)("Test", 5, dynamic_array<uint8_t>(kMemTempAlloc), nullptr, keywords));
        EXPECT_EQ(program->GetSubPrograms()[c.chosen], program->FindBestSubProgram(c.requested)) << c.requested.ToString().c_str();
        program->Release();
    }
}

// With a keyword a native plug-in watches for this stage, a cached variant that lacks every
// watched keyword is looked for again; the plug-in registry lasts the process, so a child runs it.
TEST_F(ShaderLabProgramTest, PluginWatchedKeywordsConfirmCachedAnswers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RegisterShadersModuleStatic();
            GetShaderCompilerExtPluginConfigure().ReserveKeyword("VARIANT_PLUGIN_WATCHED");
            GetShaderCompilerExtPluginConfigure().ReserveKeyword(nullptr);
            const ShaderKeyword watched = GetOrCreateShaderKeyword("VARIANT_PLUGIN_WATCHED");
            AddShaderCompilerPluginProgram(0, 1u << 1);   // the programs' stage
            ShaderLabProgram* program = MakeProgram({{Set({})}});
            int32_t status = -1;
            ShaderLabSubProgram* plain = program->FindSubProgram(Set({watched}), nullptr, status);
            ShaderLabSubProgram* plainB = program->FindSubProgram(Set({m_B}), nullptr, status);
            for (const ShaderKeywordSet& added : {Set({watched}), Set({m_B})})
                program->AddSubProgram(REDER_NEW(ShaderLabSubProgram, kMemShader)("Test", 5, dynamic_array<uint8_t>(kMemTempAlloc), nullptr, added));
            const bool searchedAgain = program->FindSubProgram(Set({watched}), nullptr, status) == program->GetSubPrograms()[1];
            const bool keptOthers = program->FindSubProgram(Set({m_B}), nullptr, status) == plainB;
            std::fprintf(stderr, "first plain %d, searched again %d, others cached %d", int(plain == program->GetSubPrograms()[0]), int(searchedAgain),
                         int(keptOthers));
            program->Release();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "first plain 1, searched again 1, others cached 1");
}

TEST_F(ShaderLabProgramTest, AnswersAreCachedUntilVariantsAreRemoved)
{
    ShaderLabProgram* program = MakeProgram({{Set({m_A})}, {Set({m_B})}});
    int32_t status = -1;
    ShaderLabSubProgram* first = program->FindSubProgram(Set({m_A}), nullptr, status);
    EXPECT_EQ(kSubProgramUsable, status);
    EXPECT_EQ(program->GetSubPrograms()[0], first);
    EXPECT_EQ(first, program->FindSubProgram(Set({m_A}), nullptr, status));
    EXPECT_EQ(1u, program->GetCachedAnswerCount());

    program->RemoveVariantsWithKeywords(dynamic_array<ShaderKeywordSet>({Set({m_A})}, kMemTempAlloc));
    EXPECT_EQ(0u, program->GetCachedAnswerCount());
    EXPECT_EQ(program->GetSubPrograms()[0], program->FindSubProgram(Set({m_A}), nullptr, status));
    EXPECT_EQ(Set({m_B}), program->GetSubPrograms()[0]->GetKeywords());

    ShaderKeywordSet every;
    for (uint64_t& word : every.words)
        word = ~uint64_t(0);
    program->FindSubProgram(every, nullptr, status);
    EXPECT_EQ(1u, program->GetCachedAnswerCount());   // the full set is never cached
    program->Release();

    ShaderLabProgram* empty = REDER_NEW(ShaderLabProgram, kMemShader)(0, 1);
    EXPECT_EQ(nullptr, empty->FindSubProgram(Set({m_A}), nullptr, status));
    EXPECT_EQ(0u, empty->GetCachedAnswerCount());
    empty->Release();
}

// Variants go through the device, which frees them after any draw a render thread still has queued.
TEST_F(ShaderLabProgramTest, RemovedAndReleasedVariantsAreDestroyedByTheDevice)
{
    ShaderLabProgram* program = MakeProgram({{Set({m_A})}, {Set({m_B})}, {Set({m_A})}});
    const ShaderLabSubProgram* kept = program->GetSubPrograms()[1];
    m_Device.ClearTrace();
    program->RemoveVariantsWithKeywords(dynamic_array<ShaderKeywordSet>({Set({m_A})}, kMemTempAlloc));
    EXPECT_EQ(2u, m_Device.TraceOf({"DestroySubProgram"}).size());
    const int keptNumber = m_Device.PointerNumber(kept);
    program->Release();
    const std::vector<std::string> last = m_Device.TraceOf({"DestroySubProgram"});
    ASSERT_EQ(3u, last.size());
    EXPECT_EQ("DestroySubProgram(#" + std::to_string(keptNumber) + ")", last[2]);
}

TEST_F(ShaderLabProgramTest, AFailedVariantIsReturnedOnceThenPassedOverForGood)
{
    UseFactoryDevice();
    ShaderLabProgram* program = MakeProgram({{Set({m_A}), "FAIL"}, {Set({}), "ok"}});

    int32_t status = -1;
    ShaderKeywordSet failed;
    EXPECT_EQ(program->GetSubPrograms()[0], program->FindSubProgram(Set({m_A, m_B}), &failed, status));
    EXPECT_EQ(kSubProgramFailed, status);
    EXPECT_EQ(Set({m_A}), failed);
    EXPECT_EQ(0u, program->GetCachedAnswerCount());
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(program->GetSubPrograms()[1], program->FindSubProgram(Set({m_A}), &failed, status));
        EXPECT_EQ(kSubProgramUsable, status);
    }
    program->AddFailedKeywords(Set({}));
    EXPECT_EQ(nullptr, program->FindBestSubProgram(Set({m_A})));
    program->Release();
}
