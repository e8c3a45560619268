#include <set>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/render/loops/ImageFilters.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"

namespace
{
struct FilterCall
{
    Reder::Component* component;
    RenderTexture* source;
    RenderTexture* destination;
};
std::vector<FilterCall> s_Calls;

void RecordFilter(Reder::Component* component, RenderTexture* source, RenderTexture* destination)
{
    s_Calls.push_back({component, source, destination});
}
void OtherFilter(Reder::Component* component, RenderTexture* source, RenderTexture* destination)
{
    s_Calls.push_back({component, source, destination});
}

class ImageFilterTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (!HasRenderBufferManager())
        {
            CreateRenderBufferManager();
            m_OwnsPool = true;
        }
        m_Mapper = NewObject<ScriptMapper>();
        SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
        m_Mapper->AddShader(*ShaderWithPasses("Hidden/BlitCopy", 1), "Hidden/BlitCopy");
        s_Calls.clear();
    }
    void TearDown() override
    {
        CleanupBlitMaterials();
        RenderTexture::SetActive(nullptr);
        if (m_OwnsPool)
        {
            GetRenderBufferManager().Clear();
            DestroyRenderBufferManager();
        }
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        DestroyObject(m_Mapper);
        RendererTest::TearDown();
    }
    RenderTexture* MakeTarget(int32_t format)
    {
        RenderTexture* texture = Track(NewObject<RenderTexture>());
        texture->SetWidth(8);
        texture->SetHeight(8);
        RenderTextureDesc desc = texture->GetRenderTextureDesc();
        desc.colorFormat = format;
        texture->SetRenderTextureDesc(desc);
        texture->Create();
        return texture;
    }
    // Every temporary the chain handed out is back in the pool: asking again gives them back.
    std::set<RenderTexture*> Temporaries(RenderTexture* source, RenderTexture* destination) const
    {
        std::set<RenderTexture*> temps;
        for (const FilterCall& call : s_Calls)
            for (RenderTexture* texture : {call.source, call.destination})
                if (texture != source && texture != destination)
                    temps.insert(texture);
        return temps;
    }
    size_t Draws() const { return m_Device.TraceOf({"DrawBuffers"}).size(); }

    ScriptMapper* m_Mapper = nullptr;
    ShaderPassContext m_Context;
    bool m_OwnsPool = false;
};

TEST_F(ImageFilterTest, FiltersKeepKindThenComponentOrderAndAreNeverDuplicated)
{
    GameObject& object = MakeGameObject("Filtered", {"Transform", "Camera"});
    Reder::Component* first = &object.GetComponentAtIndex(0);
    Reder::Component* second = &object.GetComponentAtIndex(1);
    ImageFilters filters;
    filters.AddImageFilter({second, RecordFilter, false, kImageFilterAfterScale});
    filters.AddImageFilter({second, OtherFilter, false, kImageFilterAfterEverything});
    filters.AddImageFilter({first, RecordFilter, false, kImageFilterAfterEverything});
    filters.AddImageFilter({first, OtherFilter, false, kImageFilterOpaque});
    // Enabling again replaces the entry; a later equal index goes after the earlier one.
    filters.AddImageFilter({first, RecordFilter, false, kImageFilterAfterEverything});
    filters.AddImageFilter({second, OtherFilter, false, kImageFilterAfterEverything});

    ASSERT_EQ(filters.GetOpaqueFilters().size(), 1u);
    const std::vector<ImageFilter>& after = filters.GetAfterFilters();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_TRUE(after[0].component == first && after[0].render == RecordFilter);
    EXPECT_TRUE(after[1].component == second && after[1].render == OtherFilter);
    EXPECT_TRUE(after[2].component == second && after[2].kind == kImageFilterAfterScale);

    filters.RemoveImageFilter(second, OtherFilter);
    filters.RemoveImageFilter(first, OtherFilter);
    EXPECT_TRUE(filters.GetOpaqueFilters().empty());
    EXPECT_EQ(filters.GetAfterFilters().size(), 2u);
}

TEST_F(ImageFilterTest, ChainsHandTemporariesOnAndGiveThemAllBack)
{
    RenderTexture* source = MakeTarget(kRTFormatDefaultHDR);
    RenderTexture* destination = MakeTarget(kRTFormatDefault);
    const std::vector<ImageFilter> chain = {{nullptr, RecordFilter, false, 1}, {nullptr, RecordFilter, true, 1},
                                            {nullptr, RecordFilter, false, 1}, {nullptr, RecordFilter, false, 1}};
    RenderImageFilters(m_Context, source, destination, chain);
    ASSERT_EQ(s_Calls.size(), 4u);
    EXPECT_EQ(s_Calls[0].source, source);
    EXPECT_EQ(s_Calls.back().destination, destination);
    for (size_t i = 1; i < s_Calls.size(); ++i)
        EXPECT_EQ(s_Calls[i].source, s_Calls[i - 1].destination);
    // HDR until the filter that maps to LDR, then never again.
    EXPECT_EQ(s_Calls[0].destination->GetRenderTextureDesc().colorFormat, kRTFormatDefaultHDR);
    EXPECT_EQ(s_Calls[1].destination->GetRenderTextureDesc().colorFormat, kRTFormatDefault);
    EXPECT_EQ(s_Calls[2].destination->GetRenderTextureDesc().colorFormat, kRTFormatDefault);
    EXPECT_EQ(std::string(s_Calls[0].destination->GetName()), "ImageEffects Temp");

    // All returned: the pool hands the same ones out again.
    const std::set<RenderTexture*> temps = Temporaries(source, destination);
    EXPECT_EQ(temps.size(), 3u);
    s_Calls.clear();
    RenderImageFilters(m_Context, source, destination, chain);
    EXPECT_EQ(Temporaries(source, destination), temps);
}

TEST_F(ImageFilterTest, InPlaceAndAfterScaleChainsCopyOnlyWhenTheyMust)
{
    RenderTexture* target = MakeTarget(kRTFormatDefault);
    RenderTexture* other = MakeTarget(kRTFormatDefault);
    // One in-place after-scale filter: no pre-copy, but a temporary copied back.
    m_Device.ClearTrace();
    RenderImageFilters(m_Context, target, target, {{nullptr, RecordFilter, false, kImageFilterAfterScale}});
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_EQ(s_Calls[0].source, target);
    EXPECT_NE(s_Calls[0].destination, target);
    EXPECT_EQ(Draws(), 1u);

    // Into another target the after-scale filter reads a copy of its source.
    s_Calls.clear();
    m_Device.ClearTrace();
    RenderImageFilters(m_Context, target, other, {{nullptr, RecordFilter, false, kImageFilterAfterScale}});
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_NE(s_Calls[0].source, target);
    EXPECT_EQ(s_Calls[0].destination, other);
    EXPECT_EQ(Draws(), 1u);

    // No filters: a plain copy, and none onto itself.
    m_Device.ClearTrace();
    RenderImageFilters(m_Context, target, other, {});
    EXPECT_EQ(Draws(), 1u);
    m_Device.ClearTrace();
    RenderImageFilters(m_Context, target, target, {});
    EXPECT_EQ(Draws(), 0u);
    // From the back buffer the copy is a grab.
    m_Device.ClearTrace();
    RenderImageFilters(m_Context, nullptr, other, {});
    EXPECT_EQ(m_Device.TraceOf({"GrabIntoRenderTexture"}).size(), 1u);

    // A device that cannot draw into textures runs no filter and copies nothing.
    GetGraphicsCaps().hasRenderToTexture = false;
    s_Calls.clear();
    m_Device.ClearTrace();
    RenderImageFilters(m_Context, target, other, {{nullptr, RecordFilter, false, kImageFilterAfterScale}});
    RenderImageFilters(m_Context, target, other, {});
    GetGraphicsCaps().hasRenderToTexture = true;
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(Draws(), 0u);
}
} // namespace
