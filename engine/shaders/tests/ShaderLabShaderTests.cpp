#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/GpuProgramFactory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabProgram.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/tests/ShaderAssetTestSupport.h"

namespace
{
int s_RuntimeShaderFactoryCalls = 0;

// Programs whose code says "FAIL" do not build.
GpuProgram* MakeProgramOfRuntimeShaderTest(int32_t type, const char* source)
{
    ++s_RuntimeShaderFactoryCalls;
    GpuProgram* program = new GpuProgram(type);
    program->failed = std::strcmp(source, "FAIL") == 0 ? 1 : 0;
    return program;
}

SerializedSubProgram& AddVariant(SerializedPass& pass, int stage, std::initializer_list<const char*> keywords = {}, const char* code = "")
{
    pass.m_ProgramMask |= 1u << stage;
    SerializedSubProgram& variant = pass.m_Programs[stage].m_SubPrograms.emplace_back();
    variant.m_GpuProgramType = 5;
    for (const char* keyword : keywords)
        variant.m_KeywordSet.Enable(GetOrCreateShaderKeyword(keyword));
    variant.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(code), reinterpret_cast<const uint8_t*>(code) + std::strlen(code));
    return variant;
}

// A pass with one vertex and one fragment variant.
SerializedPass& AddPass(SerializedSubShader& subShader, const char* lightMode = nullptr)
{
    SerializedPass& pass = subShader.m_Passes.emplace_back();
    if (lightMode != nullptr)
        pass.m_State.m_Tags.tags[g_ShaderTagLightMode] = GetShaderTagID(lightMode);
    AddVariant(pass, 1);
    AddVariant(pass, 2);
    return pass;
}
} // namespace

class ShaderLabShaderTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        s_RuntimeShaderFactoryCalls = 0;
    }
    void TearDown() override
    {
        ReleaseBuiltinShaders();
        SetErrorShader(nullptr);
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        SetGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        ShaderAssetTest::TearDown();
    }
    // A shader built from a parsed form, as after load.
    Shader* Build(const SerializedShader& parsed)
    {
        Shader* shader = NewObject<Shader>();
        *shader->GetParsedForm() = parsed;
        shader->Parse();
        shader->SelectSubShaders();
        return shader;
    }
    static SerializedShader Parsed(const char* name)
    {
        SerializedShader parsed;
        parsed.m_Name = name;
        return parsed;
    }
    void InstallErrorShader()
    {
        SerializedShader parsed = Parsed("Hidden/InternalErrorShader");
        AddPass(parsed.m_SubShaders.emplace_back());
        SetErrorShader(Build(parsed));
    }
    ScriptMapper& InstallScriptMapper()
    {
        ScriptMapper* mapper = NewObject<ScriptMapper>();
        SetGameManagerByIndex(kManagerScriptMapper, mapper);
        return *mapper;
    }
    // The OpenGL ES 3 device making programs through the failing-program factory.
    void UseFactoryDevice()
    {
        SetRenderer(11);
        GetGraphicsCaps().gles.glslProgramTypes[0] = 5;
        GetGraphicsCaps().gles.glslProgramTypeCount = 1;
        SetGpuProgramFactory(&MakeProgramOfRuntimeShaderTest);
    }
    static ShaderLabPass& PassOf(Shader& shader, size_t subShader = 0, size_t pass = 0)
    {
        return *shader.GetShaderLabShader()->subShaders[subShader]->passes[pass];
    }

    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
};

TEST_F(ShaderLabShaderTest, QueueTagsNameAQueueWithAnOptionalOffset)
{
    struct Case
    {
        const char* text;
        bool parsed;
        int32_t queue;
    };
    for (Case c : {Case{"transparent+1", true, 3001}, Case{"GEOMETRY-100", true, 1900}, Case{"Overlay", true, 4000}, Case{"AlphaTest+x", false, 0},
                   Case{"2500", false, 0}})
    {
        int32_t queue = 0;
        EXPECT_EQ(c.parsed, ParseRenderQueue(c.text, queue)) << c.text;
        if (c.parsed)
        {
            EXPECT_EQ(c.queue, queue) << c.text;
        }
    }

    SerializedShader parsed = Parsed("Test/Queue");
    SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
    subShader.m_Tags.tags[g_ShaderTagQueue] = GetShaderTagID("2500");
    AddPass(subShader);
    LogCapture log;
    Shader* shader = Build(parsed);
    EXPECT_EQ(std::vector<std::string>{"Shader Test/Queue uses undefined Queue: '2500'"}, log.Messages());
    EXPECT_EQ(2000, shader->GetShaderLabShader()->queue);
    DestroyObject(shader);
}

TEST_F(ShaderLabShaderTest, FallbacksAreFoundByNameAndNeverTheShaderItself)
{
    InstallErrorShader();
    SerializedShader self = Parsed("Test/Self");
    self.m_FallbackName = "Test/Self";
    AddPass(self.m_SubShaders.emplace_back());
    LogCapture log;
    Shader* selfShader = Build(self);
    EXPECT_EQ("", selfShader->GetShaderLabShader()->fallbackName);
    EXPECT_EQ("", log.ConsoleText());

    SerializedShader missing = Parsed("Test/Missing");
    missing.m_FallbackName = "Test/Nowhere";
    AddPass(missing.m_SubShaders.emplace_back());
    Shader* missingShader = Build(missing);
    EXPECT_EQ("Shader 'Test/Missing': fallback shader 'Test/Nowhere' not found\n", log.ConsoleText());

    ScriptMapper& mapper = InstallScriptMapper();
    mapper.AddShader(*selfShader, "Test/Self");
    SerializedShader using_ = Parsed("Test/UsesFallback");
    using_.m_FallbackName = "Test/Self";
    Shader* usingShader = Build(using_);
    ASSERT_TRUE(usingShader->HasOwnRuntimeShader());
    ASSERT_EQ(1u, usingShader->GetShaderLabShader()->subShaders.size());
    EXPECT_TRUE(usingShader->GetShaderLabShader()->subShaders[0]->fromFallback);
    EXPECT_EQ(&PassOf(*selfShader), &PassOf(*usingShader));   // shared, not copied
    for (Shader* shader : {selfShader, missingShader, usingShader})
        DestroyObject(shader);
}

TEST_F(ShaderLabShaderTest, AShaderWithNothingUsableSaysSoAndDrawsWithTheErrorShader)
{
    InstallErrorShader();
    SerializedShader parsed = Parsed("Test/Unsupported");
    SerializedPass& pass = AddPass(parsed.m_SubShaders.emplace_back());
    pass.m_State.rtBlend[0].blendOp.val = 5;   // logical blending, which no device here offers
    LogCapture log;
    Shader* shader = Build(parsed);
    EXPECT_EQ("ERROR: Shader Test/Unsupported shader is not supported on this GPU (none of subshaders/fallbacks are suitable)\n", log.ConsoleText());
    EXPECT_FALSE(shader->HasOwnRuntimeShader());
    EXPECT_EQ(GetErrorShader()->GetShaderLabShader(), shader->GetShaderLabShader());
    DestroyObject(shader);
}

// The error shader's runtime shader outlives the error shader: shaders that fell back to it keep
// drawing with it, and the next error shader loaded becomes the default for new fallbacks.
TEST_F(ShaderLabShaderTest, DestroyingTheErrorShaderLeavesTheDefaultRuntimeShaderToItsUsers)
{
    InstallErrorShader();
    ShaderLabShader* standIn = GetCachedErrorShader()->GetShaderLabShader();
    SerializedShader unusable = Parsed("Test/Unusable");
    AddPass(unusable.m_SubShaders.emplace_back()).m_State.rtBlend[0].blendOp.val = 5;
    LogCapture log;
    Shader* fallen = Build(unusable);
    DestroyObject(GetCachedErrorShader());
    EXPECT_EQ(nullptr, GetCachedErrorShader()) << "loaded again on next use";
    ASSERT_EQ(standIn, fallen->GetShaderLabShader());
    EXPECT_EQ(1u, fallen->GetShaderLabShader()->subShaders.size());
    EXPECT_FALSE(fallen->HasOwnRuntimeShader());
    Shader* meanwhile = Build(unusable);
    EXPECT_EQ(standIn, meanwhile->GetShaderLabShader()) << "still the default";
    DestroyObject(meanwhile);

    InstallErrorShader();
    Shader* later = Build(unusable);
    EXPECT_NE(standIn, later->GetShaderLabShader());
    EXPECT_EQ(standIn, fallen->GetShaderLabShader());
    ReleaseBuiltinShaders();
    EXPECT_EQ(nullptr, fallen->GetShaderLabShader());
    EXPECT_EQ(nullptr, later->GetShaderLabShader());
    DestroyObject(fallen);
    DestroyObject(later);
}

// An invalid channel pair goes to the shader's own errors, once, and not to the log.
TEST_F(ShaderLabShaderTest, InvalidChannelBindingsAreTheShadersErrors)
{
    Shader* shader = NewObject<Shader>();
    ParserBindChannels channels;
    LogCapture log;
    EXPECT_FALSE(channels.Bind(0, 1, true, shader));
    EXPECT_FALSE(channels.Bind(0, 1, true, shader));
    EXPECT_FALSE(channels.Bind(12, 4, true, shader));
    EXPECT_EQ(0u, log.Count());
    std::vector<std::string> messages;
    for (const ShaderErrorRecord& record : shader->GetErrors().GetErrors())
    {
        messages.push_back(record.message.c_str());
        EXPECT_EQ(0, record.code);
        EXPECT_FALSE(record.flag);
    }
    EXPECT_EQ((std::vector<std::string>{"Invalid channel binding (0 to 1)", "Invalid channel binding (12 to 4)"}), messages);
    EXPECT_TRUE(channels.m_Channels.empty());
    DestroyObject(shader);
}

// A shader made at run time, not loaded, takes its shadow-caster pass from the default runtime
// shader at once.
TEST_F(ShaderLabShaderTest, AShaderMadeAtRunTimeSelectsAmongTheDefaultSubShaders)
{
    SerializedShader parsed = Parsed("Hidden/InternalErrorShader");
    AddPass(parsed.m_SubShaders.emplace_back(), "ShadowCaster");
    SetErrorShader(Build(parsed));
    Shader* made = NewObject<Shader>();
    int passIndex = -1;
    EXPECT_EQ(&PassOf(*GetCachedErrorShader()), made->GetShadowCasterPass(0, passIndex));
    EXPECT_EQ(0, passIndex);
    DestroyObject(made);
}

// Logical and advanced blend operations are usable only where the device offers them, and an
// advanced operation only when colour and alpha use the same one.
TEST_F(ShaderLabShaderTest, BlendOperationsNeedTheDevicesBlendCapabilities)
{
    InstallErrorShader();
    struct Case
    {
        float blendOp, blendOpAlpha;
        bool logicOps, advanced;
        bool usable;
    };
    for (const Case& c : {Case{5, 0, false, false, false}, Case{5, 0, true, false, true}, Case{21, 21, false, false, false},
                          Case{21, 21, false, true, true}, Case{21, 0, true, true, false}, Case{0, 21, true, true, false}})
    {
        GetGraphicsCaps().hasBlendLogicOps = c.logicOps;
        GetGraphicsCaps().hasBlendAdvanced = c.advanced;
        SerializedShader parsed = Parsed("Test/Blend");
        SerializedPass& pass = AddPass(parsed.m_SubShaders.emplace_back());
        pass.m_State.rtBlend[0].blendOp.val = c.blendOp;
        pass.m_State.rtBlend[0].blendOpAlpha.val = c.blendOpAlpha;
        LogCapture log;
        Shader* shader = Build(parsed);
        EXPECT_EQ(c.usable, shader->HasOwnRuntimeShader()) << c.blendOp << " " << c.blendOpAlpha << " " << c.logicOps << c.advanced;
        DestroyObject(shader);
    }
}

TEST_F(ShaderLabShaderTest, AReparseLetsGoOfTheErrorShadersRuntimeShaderOnly)
{
    InstallErrorShader();
    SerializedShader unusable = Parsed("Test/Unusable");
    AddPass(unusable.m_SubShaders.emplace_back()).m_State.rtBlend[0].blendOp.val = 5;
    SerializedShader usable = Parsed("Test/Usable");
    AddPass(usable.m_SubShaders.emplace_back());
    LogCapture log;
    Shader* standing = Build(unusable);
    Shader* own = Build(usable);
    ShaderLabShader* built = own->GetShaderLabShader();
    standing->MarkForReparse();
    own->MarkForReparse();
    EXPECT_EQ(standing->GetShaderLabShader(), nullptr) << "builds again on its next awake";
    EXPECT_EQ(own->GetShaderLabShader(), built);
    DestroyObject(standing);
    DestroyObject(own);
}

TEST_F(ShaderLabShaderTest, UnsupportedPassesTakeTheirWholeKindWithThem)
{
    SerializedShader parsed = Parsed("Test/Removal");
    SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
    AddPass(subShader, "ForwardBase");
    AddPass(subShader, "ShadowCaster");
    AddPass(subShader, "ShadowCaster").m_State.rtBlend[0].blendOp.val = 5;
    LogCapture log;
    Shader* shader = Build(parsed);
    const ShaderLabSubShader& built = *shader->GetShaderLabShader()->subShaders[0];
    ASSERT_EQ(1u, built.passes.size());
    EXPECT_EQ(4, built.passes[0]->GetPassType());
    EXPECT_EQ(-1, built.shadowCasterPass);
    DestroyObject(shader);

    GetGraphicsCaps().npotRT = 1;
    SerializedShader grab = Parsed("Test/OnlyGrab");
    SerializedSubShader& grabSubShader = grab.m_SubShaders.emplace_back();
    grabSubShader.m_Passes.emplace_back().m_Type = kSerializedPassGrab;
    AddPass(grabSubShader, "ForwardBase").m_State.rtBlend[0].blendOp.val = 5;
    Shader* grabShader = Build(grab);
    EXPECT_NE(std::string::npos, log.ConsoleText().find("WARNING: Shader Unsupported: 'Test/OnlyGrab' - All passes removed\n"));
    DestroyObject(grabShader);
}

TEST_F(ShaderLabShaderTest, ARenderPathUsesItsOwnSubShaderOnlyWhenNoEarlierPathChoseAnEarlierOne)
{
    GetGraphicsCaps().hasDeferredShading = true;
    SerializedShader parsed = Parsed("Test/Paths");
    AddPass(parsed.m_SubShaders.emplace_back(), "ForwardBase");
    AddPass(parsed.m_SubShaders.emplace_back(), "Deferred");
    Shader* shader = Build(parsed);
    const ShaderLabShader& runtime = *shader->GetShaderLabShader();
    EXPECT_EQ(0, runtime.subShaderPerRenderPath[2]);
    EXPECT_EQ(-1, runtime.subShaderPerRenderPath[4]);
    EXPECT_EQ(0, runtime.activeSubShader);
    DestroyObject(shader);

    GetGraphicsCaps().hasDeferredShading = false;
    SerializedShader onlyDeferred = Parsed("Test/NoDeferred");
    AddPass(onlyDeferred.m_SubShaders.emplace_back(), "deferred");
    AddPass(onlyDeferred.m_SubShaders.back(), "ForwardBase");
    Shader* withoutDeferred = Build(onlyDeferred);
    EXPECT_EQ(1u, withoutDeferred->GetShaderLabShader()->subShaders[0]->passes.size());
    DestroyObject(withoutDeferred);
}

// No render pipeline is ever current here: a subshader written for one is passed over for the
// active subshader and every render path.
TEST_F(ShaderLabShaderTest, SubShadersForARenderPipelineAreNeverChosen)
{
    SerializedShader parsed = Parsed("Test/Pipelines");
    SerializedSubShader& forPipeline = parsed.m_SubShaders.emplace_back();
    forPipeline.m_Tags.tags[g_ShaderTagRenderPipeline] = GetShaderTagID("LightweightPipeline");
    AddPass(forPipeline, "ForwardBase");
    AddPass(parsed.m_SubShaders.emplace_back(), "ForwardBase");
    Shader* shader = Build(parsed);
    const ShaderLabShader& runtime = *shader->GetShaderLabShader();
    EXPECT_EQ(1, runtime.activeSubShader);
    EXPECT_EQ(1, runtime.subShaderPerRenderPath[2]);
    DestroyObject(shader);
}

TEST_F(ShaderLabShaderTest, DeviceStatesAreClampedAndShadowCastersLoseLiteralBias)
{
    SerializedShader parsed = Parsed("Test/States");
    SerializedPass& pass = AddPass(parsed.m_SubShaders.emplace_back(), "ShadowCaster");
    pass.m_State.rtBlend[0].blendOp.val = 40;   // stays a 4 through the support check: checked after clamping
    pass.m_State.rtBlend[0].colMask.val = -1;
    pass.m_State.offsetFactor.val = 1;
    pass.m_State.offsetUnits.val = 1;
    pass.m_State.culling.val = 2;
    pass.m_State.stencilOp.comp.val = 3;
    pass.m_State.stencilOp.pass.val = 2;
    pass.m_State.stencilOpBack.comp.val = 6;
    pass.m_State.stencilOpBack.fail.val = 9;   // clamped to 7
    ShaderLabPassState state;
    dynamic_array<int32_t> stencilProperties(kMemTempAlloc);
    state.ConvertFrom(pass.m_State, stencilProperties);
    ShaderStateRecord record = state.BuildDeviceStates(m_Device, nullptr, nullptr);
    EXPECT_EQ(35, record.blend->sourceState.targets[0].blendOp);
    EXPECT_EQ(0, record.blend->sourceState.targets[0].writeMask);
    EXPECT_EQ(0, record.raster->sourceState.depthBias);
    EXPECT_EQ(0.0f, record.raster->sourceState.slopeDepthBias);
    const GfxStencilState& stencil = record.stencil->sourceState;
    EXPECT_EQ(1, stencil.enabled);
    EXPECT_EQ((std::vector<int>{3, 2, 0, 0, 6, 0, 7, 0}),
              (std::vector<int>{stencil.front[0], stencil.front[1], stencil.front[2], stencil.front[3], stencil.back[0], stencil.back[1],
                                stencil.back[2], stencil.back[3]}));

    // Offsets from material properties are kept.
    pass.m_State.offsetUnits.name.index = GetShaderPropertyID("_OffsetUnits");
    ShaderLabPassState fromProperties;
    fromProperties.ConvertFrom(pass.m_State, stencilProperties);
    ShaderPropertySheet material(kMemShader);
    material.SetFloat(GetShaderPropertyID("_OffsetUnits"), 3.0f);
    EXPECT_EQ(3, fromProperties.BuildDeviceStates(m_Device, &material, nullptr).raster->sourceState.depthBias);
    EXPECT_EQ(1.0f, fromProperties.BuildDeviceStates(m_Device, &material, nullptr).raster->sourceState.slopeDepthBias);
}

TEST_F(ShaderLabShaderTest, AFailingVariantYieldsToTheNextBestInTheSameDrawForGood)
{
    UseFactoryDevice();
    InstallErrorShader();
    SerializedShader parsed = Parsed("Test/Failing");
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    AddVariant(pass, 1, {"FAILING_A"}, "FAIL");
    AddVariant(pass, 1, {}, "ok");
    AddVariant(pass, 2);
    Shader* shader = Build(parsed);
    ShaderPassContext context;
    context.keywords.Enable(GetOrCreateShaderKeyword("FAILING_A"));
    ShaderPropertySheet material(kMemShader);
    for (int draw = 0; draw < 2; ++draw)
    {
        ShaderLabSubProgram* chosen[6] = {};
        EXPECT_NE(-1, PassOf(*shader).Apply(0, material, context, shader, chosen));
        ASSERT_NE(nullptr, chosen[1]);
        EXPECT_TRUE(chosen[1]->GetKeywords().IsEmpty());
    }
    EXPECT_EQ(3, s_RuntimeShaderFactoryCalls);   // the failing variant was asked for once
    DestroyObject(shader);
}

TEST_F(ShaderLabShaderTest, TenFailingRoundsBindNothingAndTheShaderIsRevalidatedLater)
{
    UseFactoryDevice();
    InstallErrorShader();
    SerializedShader parsed = Parsed("Test/AllFailing");
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    for (int i = 0; i < 10; ++i)
        AddVariant(pass, 1, {("ROUND_" + std::to_string(i)).c_str()}, "FAIL");
    AddVariant(pass, 2);
    Shader* shader = Build(parsed);
    ASSERT_TRUE(shader->HasOwnRuntimeShader());
    ShaderPassContext context;
    ShaderPropertySheet material(kMemShader);
    ShaderLabSubProgram* chosen[6] = {};
    m_Device.ClearTrace();
    EXPECT_EQ(-1, PassOf(*shader).Apply(0, material, context, shader, chosen));
    EXPECT_TRUE(m_Device.TraceOf({"SetBlendState", "SetDepthState"}).empty());
    Shader::ProcessPendingShaderChanges();
    EXPECT_FALSE(shader->HasOwnRuntimeShader());
    EXPECT_EQ(GetErrorShader()->GetShaderLabShader(), shader->GetShaderLabShader());
    DestroyObject(shader);
}

TEST_F(ShaderLabShaderTest, WithoutAnErrorShaderAFallbackBindsNothing)
{
    UseFactoryDevice();
    SerializedShader parsed = Parsed("Test/NoErrorShader");
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    AddVariant(pass, 1, {"ONLY_FAILING"}, "FAIL");
    AddVariant(pass, 2);
    Shader* shader = Build(parsed);
    ShaderPassContext context;
    context.keywords.Enable(GetOrCreateShaderKeyword("ONLY_FAILING"));
    ShaderPropertySheet material(kMemShader);
    ShaderLabSubProgram* chosen[6] = {};
    ShaderLabSubProgram* nothing[6] = {};
    EXPECT_EQ(kProgramsErrorShaderRevalidate, PassOf(*shader).GetState().ChoosePrograms(context.keywords, shader, chosen));
    EXPECT_TRUE(std::equal(chosen, chosen + 6, nothing));
    Shader::ProcessPendingShaderChanges();
    DestroyObject(shader);
}

TEST_F(ShaderLabShaderTest, MaterialsWithOtherStateValuesGetStateRecordsOfTheirOwn)
{
    SerializedShader parsed = Parsed("Test/StateKeys");
    parsed.m_PropInfo.m_Props.emplace_back().m_Name = "_ZWrite";
    parsed.m_PropInfo.m_Props.back().m_Type = kSerializedPropertyFloat;
    SerializedPass& pass = AddPass(parsed.m_SubShaders.emplace_back());
    pass.m_State.zWrite.name.index = GetShaderPropertyID("_ZWrite");
    Shader* shader = Build(parsed);
    ShaderLabShader& runtime = *shader->GetShaderLabShader();
    ASSERT_EQ(1u, runtime.stateProperties.size());

    ShaderPropertySheet writing(kMemShader), notWriting(kMemShader);
    writing.SetFloat(GetShaderPropertyID("_ZWrite"), 1.0f);
    notWriting.SetFloat(GetShaderPropertyID("_ZWrite"), 0.0f);
    const int32_t writingKey = int32_t(ComputeStateValuesHash(runtime.stateProperties, &writing, nullptr));
    const int32_t notWritingKey = int32_t(ComputeStateValuesHash(runtime.stateProperties, &notWriting, nullptr));
    EXPECT_NE(writingKey, notWritingKey);
    PrepareStateRecords(runtime, writingKey, &writing, nullptr);
    PrepareStateRecords(runtime, notWritingKey, &notWriting, nullptr);
    const ShaderLabPassState& state = PassOf(*shader).GetState();
    EXPECT_EQ(1, state.FindRecord(writingKey).depth->sourceState.depthWrite);
    EXPECT_EQ(0, state.FindRecord(notWritingKey).depth->sourceState.depthWrite);
    EXPECT_EQ(&state.FindRecord(0), &state.FindRecord(12345));   // an unknown key takes the first record
    EXPECT_EQ(0u, ComputeStateValuesHash(dynamic_array<int32_t>(kMemTempAlloc), &writing, nullptr));
    DestroyObject(shader);
}

TEST_F(ShaderLabShaderTest, UsePassesShareTheNamedPassesAndDropTheirSubShaderWhenNoneIsFound)
{
    SerializedShader library = Parsed("Test/Library");
    SerializedSubShader& librarySubShader = library.m_SubShaders.emplace_back();
    AddPass(librarySubShader).m_State.m_Name = "OUTLINE";
    AddPass(librarySubShader).m_State.m_Name = "FILL";
    Shader* libraryShader = Build(library);
    InstallScriptMapper().AddShader(*libraryShader, "Test/Library");

    SerializedShader user = Parsed("Test/User");
    SerializedSubShader& found = user.m_SubShaders.emplace_back();
    SerializedPass& usePass = found.m_Passes.emplace_back();
    usePass.m_Type = kSerializedPassUse;
    usePass.m_UseName = "Test/Library/Fill";   // the shader name holds a slash too
    SerializedSubShader& missing = user.m_SubShaders.emplace_back();
    SerializedPass& missingPass = missing.m_Passes.emplace_back();
    missingPass.m_Type = kSerializedPassUse;
    missingPass.m_UseName = "Test/Library/NOPE";
    Shader* userShader = Build(user);
    ASSERT_TRUE(userShader->HasOwnRuntimeShader());
    const ShaderLabShader& runtime = *userShader->GetShaderLabShader();
    ASSERT_EQ(1u, runtime.subShaders.size());
    ASSERT_EQ(1u, runtime.subShaders[0]->passes.size());
    EXPECT_EQ(&PassOf(*libraryShader, 0, 1), runtime.subShaders[0]->passes[0]);
    DestroyObject(userShader);
    DestroyObject(libraryShader);
}

TEST_F(ShaderLabShaderTest, ApplyingBindsTheVariantOfTheMaterialsKeywordsAndTheOverriddenStates)
{
    SerializedShader parsed = Parsed("Test/Apply");
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    AddVariant(pass, 1);
    AddVariant(pass, 1, {"MATERIAL_KEYWORD"});
    AddVariant(pass, 2);
    pass.m_State.stencilRef.val = 3;
    Shader* shader = Build(parsed);
    ShaderPassContext context;
    context.passStencil = false;
    ShaderPropertySheet material(kMemShader);
    ShaderKeywordSet materialKeywords;
    materialKeywords.Enable(GetOrCreateShaderKeyword("MATERIAL_KEYWORD"));
    ShaderLabSubProgram* chosen[6] = {};
    m_Device.ClearTrace();
    m_Device.SetViewMatrix(Matrix4x4f::identity);
    m_Device.SetProjectionMatrix(Matrix4x4f::identity);
    ASSERT_EQ(3, m_Device.GetMatrixChangeFlags());
    ApplyPassWithMaterialKeywords(PassOf(*shader), 0, material, materialKeywords, context, shader, chosen);
    EXPECT_EQ(0, m_Device.GetMatrixChangeFlags()) << "the bind sent the matrices";
    ASSERT_NE(nullptr, chosen[1]);
    EXPECT_EQ(materialKeywords, chosen[1]->GetKeywords());
    EXPECT_TRUE(context.keywords.IsEmpty());   // the context's keywords are restored
    EXPECT_EQ(std::vector<std::string>{"SetStencilReference(3)"}, m_Device.TraceOf({"SetStencilReference", "SetStencilState"}));

    GfxRasterState frontCulling;   // the pass itself culls nothing
    frontCulling.cullMode = 1;
    ShaderRenderStateOverride stateOverride;
    stateOverride.raster = m_Device.CreateRasterState(frontCulling);
    stateOverride.stencilRef = 7;
    stateOverride.mask = 2 | 8;
    context.passStencil = true;
    m_Device.ClearTrace();
    PassOf(*shader).Apply(0, material, context, shader, chosen, &stateOverride);
    const std::vector<std::string> trace = m_Device.TraceOf({"SetRasterState", "SetStencilState"});
    ASSERT_EQ(2u, trace.size());
    EXPECT_EQ("SetRasterState(#" + std::to_string(m_Device.PointerNumber(stateOverride.raster)) + ")", trace[0]);
    EXPECT_NE(std::string::npos, trace[1].find(", 7)")) << trace[1];
    DestroyObject(shader);
}

// A state value named after a property reads the material, then the globals, then the device's
// built-in values; a name found nowhere reads 0.
TEST_F(ShaderLabShaderTest, StateValuesFallBackToTheDevicesBuiltinValues)
{
    const int32_t builtin = GetShaderPropertyID("reder_LightColor0");
    ASSERT_EQ(0x40000000, builtin);
    m_Device.GetBuiltinParams().vectors[0] = Vector4f(5, 1, 1, 1);
    const int32_t material = GetShaderPropertyID("_StencilFromMaterial");
    const int32_t global = GetShaderPropertyID("_StencilFromGlobal");
    const int32_t nowhere = GetShaderPropertyID("_StencilFromNowhere");
    ShaderPassContext context;
    context.passStencil = false;
    context.properties.SetFloat(global, 9);
    context.properties.SetFloat(material, 2);   // the material's own value wins
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetFloat(material, 4);
    for (auto [name, reference] : {std::pair{builtin, 5}, std::pair{global, 9}, std::pair{material, 4}, std::pair{nowhere, 0}})
    {
        SerializedShader parsed = Parsed("Test/StateFromBuiltin");
        SerializedPass& pass = AddPass(parsed.m_SubShaders.emplace_back());
        pass.m_State.stencilRef.val = 3;
        pass.m_State.stencilRef.name.index = name;
        Shader* shader = Build(parsed);
        ShaderLabSubProgram* chosen[6] = {};
        m_Device.ClearTrace();
        PassOf(*shader).Apply(0, sheet, context, shader, chosen, nullptr);
        EXPECT_EQ(std::vector<std::string>{"SetStencilReference(" + std::to_string(reference) + ")"}, m_Device.TraceOf({"SetStencilReference"})) << name;
        DestroyObject(shader);
    }
}

// Changes queued before an engine clean-up are dropped with it: the next start does not reset a
// shader for them.
TEST_F(ShaderLabShaderTest, PendingShaderChangesAreDroppedByTheRunTimeCleanUp)
{
    SerializedShader parsed = Parsed("Test/Pending");
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    AddVariant(pass, 1);
    AddVariant(pass, 2);
    Shader* shader = Build(parsed);
    ASSERT_TRUE(shader->HasOwnRuntimeShader());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Shader::QueueReset(shader);
            Shader::QueueRevalidate(shader);
            RunRuntimeStaticCleanUp();
            RunRuntimeStaticInitialise();
            Shader::ProcessPendingShaderChanges();
            std::fprintf(stderr, "own runtime shader %d", int(shader->HasOwnRuntimeShader()));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "own runtime shader 1");
    DestroyObject(shader);
}
