#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "engine/render/shadows/ShadowMapRendering.h"

namespace
{
struct RecordingSink : ShadowMapRenderSink
{
    std::vector<std::string> calls;
    std::vector<std::pair<int, uint32_t>> events;
    std::vector<Vector4f> lightShadowBias;
    bool invert = false;
    std::vector<bool> invertStates;

    void Activate(int face) override { calls.push_back("activate " + std::to_string(face)); }
    void Clear() override { calls.push_back("clear"); }
    void FireLightEvent(ShadowLightEvent event, uint32_t mask) override
    {
        events.push_back({event, mask});
        calls.push_back("event " + std::to_string(event) + " " + std::to_string(mask));
    }
    void SetProjection(const Matrix4x4f&) override {}
    void SetView(const Matrix4x4f&) override {}
    void SetViewport(const ShadowRect& r) override
    {
        calls.push_back("viewport " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width));
    }
    void SetScissor(const ShadowRect* r) override
    {
        calls.push_back(r ? "scissor " + std::to_string(r->x) + " " + std::to_string(r->width) : std::string("scissor off"));
    }
    bool GetInvertBackFaces() const override { return invert; }
    void SetInvertBackFaces(bool v) override
    {
        invert = v;
        invertStates.push_back(v);
    }
    void SetBuiltinVector(const char* name, const Vector4f& value) override
    {
        if (std::string(name) == "reder_LightShadowBias")
            lightShadowBias.push_back(value);
    }
    void OpenBillboardScope() override { calls.push_back("billboards open"); }
    void SetBillboardView(const Matrix4x4f&, bool facePosition, const Vector3f&) override
    {
        calls.push_back(facePosition ? "billboards at position" : "billboards along view");
    }
    void CloseBillboardScope() override { calls.push_back("billboards close"); }
    void RefreshClipPlanes() override { calls.push_back("clip planes"); }
    void RunChunks(int split, int chunks) override { calls.push_back("chunks " + std::to_string(split) + " " + std::to_string(chunks)); }

    int Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
};

void FillDirectional(ShadowMapJobHeader& h, int cascades)
{
    h.lightType = kLightDirectional;
    h.cascadeCount = h.splitCount = cascades;
    h.atlasColumns = cascades == 1 ? 1 : 2;
    h.atlasRows = cascades == 4 ? 2 : 1;
    h.width = 2048;
    h.height = cascades == 2 ? 1024 : 2048;
    h.tileWidth = h.width / h.atlasColumns;
    h.tileHeight = h.height / h.atlasRows;
    h.bias = 0.05f;
    h.normalBias = 0.4f;
    for (int s = 0; s < cascades; ++s)
    {
        h.splits[s].valid = true;
        h.splits[s].projection.SetOrtho(-10, 10, -10, 10, 0.1f, 20.0f);
        h.splits[s].texelSizeX = h.splits[s].texelSizeY = 0.01f;
    }
}
}  // namespace

TEST(ShadowMapRendering, FourCascadesClearOnceAndFireEventsPerValidCascade)
{
    ShadowMapJobHeader h(kMemTempJobAlloc, nullptr);
    FillDirectional(h, 4);
    h.splits[2].valid = false;
    RecordingSink sink;
    RenderShadowMap(h, ShadowRenderCaps{}, sink);
    EXPECT_EQ(sink.Count("clear"), 1);
    const std::vector<std::pair<int, uint32_t>> expected = {{0, 960}, {4, 64}, {5, 64}, {4, 128}, {5, 128}, {4, 512}, {5, 512}, {1, 960}};
    EXPECT_EQ(sink.events, expected);
    EXPECT_EQ(sink.Count("viewport 1024 1024 1024"), 1);
    EXPECT_EQ(sink.Count("chunks 2 1"), 0);
    EXPECT_EQ(sink.Count("scissor off"), 0);
}

TEST(ShadowMapRendering, OnlyASingleCascadeDrawsUnderAnInsetScissor)
{
    for (int cascades : {1, 2, 4})
    {
        ShadowMapJobHeader h(kMemTempJobAlloc, nullptr);
    FillDirectional(h, cascades);
        RecordingSink sink;
        RenderShadowMap(h, ShadowRenderCaps{}, sink);
        EXPECT_EQ(sink.Count("scissor 1 2046"), cascades == 1 ? 1 : 0) << cascades;
        EXPECT_EQ(sink.Count("scissor off"), cascades == 1 ? 1 : 0);
    }
}

TEST(ShadowMapRendering, PointLightDrawsSixFacesWithInvertedBackFaces)
{
    ShadowMapJobHeader h(kMemTempJobAlloc, nullptr);
    h.lightType = kLightPoint;
    h.lightRange = 10.0f;
    RecordingSink sink;
    sink.invert = false;
    RenderShadowMap(h, ShadowRenderCaps{}, sink);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(sink.Count("activate " + std::to_string(f)), 1);
    EXPECT_EQ(sink.Count("clear"), 6);
    EXPECT_EQ(sink.events.front(), (std::pair<int, uint32_t>{0, 63}));
    EXPECT_EQ(sink.Count("event 0 63"), 1);
    // Event 0 comes after face 0's clear and before face 1's.
    auto at = [&](const std::string& c) { return std::find(sink.calls.begin(), sink.calls.end(), c) - sink.calls.begin(); };
    EXPECT_LT(at("clear"), at("event 0 63"));
    EXPECT_LT(at("event 0 63"), at("activate 1"));
    EXPECT_EQ(sink.Count("event 1 63"), 1);
    EXPECT_EQ(sink.invertStates, (std::vector<bool>{true, false}));
}

// Casters are drawn with clip planes of the split's own view and billboards facing the light,
// inside a scope that gives the camera its billboard values back before anything else runs.
TEST(ShadowMapRendering, EachSplitDrawsWithItsClipPlanesAndBillboardsInsideAScope)
{
    struct Case { LightType kind; int cascades; std::vector<std::string> expected; };
    const Case cases[] = {
        {kLightDirectional, 2,
         {"billboards open", "clip planes", "billboards along view", "chunks 0 1", "clip planes", "billboards along view", "chunks 1 1",
          "billboards close"}},
        {kLightSpot, 1, {"billboards open", "clip planes", "billboards along view", "chunks 0 1", "billboards close"}},
    };
    auto drawing = [](const RecordingSink& sink) {
        std::vector<std::string> out;
        for (const std::string& call : sink.calls)
            if (call.rfind("billboards", 0) == 0 || call == "clip planes" || call.rfind("chunks", 0) == 0)
                out.push_back(call);
        return out;
    };
    for (const Case& c : cases)
    {
        ShadowMapJobHeader h(kMemTempJobAlloc, nullptr);
        if (c.kind == kLightDirectional)
            FillDirectional(h, c.cascades);
        h.lightType = c.kind;
        RecordingSink sink;
        RenderShadowMap(h, ShadowRenderCaps{}, sink);
        EXPECT_EQ(drawing(sink), c.expected) << c.kind;
    }

    // Point faces each get their own scope, billboards facing the light position.
    ShadowMapJobHeader h(kMemTempJobAlloc, nullptr);
    h.lightType = kLightPoint;
    h.lightRange = 10.0f;
    RecordingSink sink;
    RenderShadowMap(h, ShadowRenderCaps{}, sink);
    const std::vector<std::string> calls = drawing(sink);
    ASSERT_EQ(calls.size(), 30u);
    for (int f = 0; f < 6; ++f)
    {
        const std::vector<std::string> face(calls.begin() + 5 * f, calls.begin() + 5 * f + 5);
        EXPECT_EQ(face, (std::vector<std::string>{"billboards open", "billboards at position", "clip planes", "chunks " + std::to_string(f) + " 1",
                                                  "billboards close"}));
    }
}

TEST(ShadowMapRendering, SpotBiasFollowsDepthConventions)
{
    EXPECT_FLOAT_EQ(SpotLightShadowBias(0.05f, true, false).x, -0.05f);
    EXPECT_FLOAT_EQ(SpotLightShadowBias(0.05f, false, true).x, 0.1f);
    EXPECT_FLOAT_EQ(SpotLightShadowBias(0.05f, false, false).x, 0.05f);

    ShadowMapJobHeader h(kMemTempJobAlloc, nullptr);
    h.lightType = kLightSpot;
    h.bias = 0.05f;
    h.reversedDepth = true;
    h.caps.clipDepthMinusOneToOne = false;
    RecordingSink sink;
    RenderShadowMap(h, ShadowRenderCaps{}, sink);
    ASSERT_EQ(sink.lightShadowBias.size(), 1u);
    EXPECT_FLOAT_EQ(sink.lightShadowBias[0].x, -0.05f);
    const std::vector<std::pair<int, uint32_t>> expected = {{0, 1024}, {4, 1024}, {5, 1024}, {1, 1024}};
    EXPECT_EQ(sink.events, expected);
}

TEST(ShadowMapRendering, SoftCascadesScaleTheNormalBias)
{
    ShadowMapJobHeader h(kMemTempJobAlloc, nullptr);
    FillDirectional(h, 4);
    h.shadowType = 2;
    h.useCascadedShadowMaps = h.hasShadows = h.hasSoftShadows = true;
    h.qualityShadows = 2;
    h.shadowDistance = 50.0f;
    ShadowRenderCaps caps;
    caps.shaderCapBit7 = true;
    EXPECT_FLOAT_EQ(CascadeLightShadowBias(h, h.splits[0], caps).z, 0.4f * 3.65f * 0.01f);
    caps.shaderCapBit7 = false;
    EXPECT_FLOAT_EQ(CascadeLightShadowBias(h, h.splits[0], caps).z, 0.4f * 0.01f);
    // x is -bias times the projection's depth scale.
    EXPECT_FLOAT_EQ(CascadeLightShadowBias(h, h.splits[0], caps).x, -0.05f * h.splits[0].projection.Get(2, 2));
}

TEST(ShadowMapRendering, DepthFormatsAndChunkCounts)
{
    for (int kind : {2, 13, 18, 22, 23})
        EXPECT_EQ(ShadowMapDepthFormat(2, kind), 2) << kind;
    for (int kind : {0, 11, 16, 17})
        EXPECT_EQ(ShadowMapDepthFormat(2, kind), 1) << kind;
    EXPECT_EQ(ShadowMapChunkCount(1, 2000), 1);
    EXPECT_EQ(ShadowMapChunkCount(8, 300), 3);
    EXPECT_EQ(ShadowMapChunkCount(8, 0), 1);
    EXPECT_EQ(ShadowPassMask(kLightDirectional, 3), 512u);
    EXPECT_EQ(ShadowPassMask(kLightPoint, 5), 32u);
}

TEST(ShadowMapRendering, Keywords)
{
    struct Case
    {
        LightType kind;
        int shadowType, projection;
        bool screenSpace, softAllowed;
        ShaderKeyword lit;
        bool soft, splitSpheres;
    } cases[] = {
        {kLightDirectional, 1, 1, true, true, kKeywordShadowsScreen, false, true},
        {kLightDirectional, 2, 0, true, true, kKeywordShadowsScreen, true, false},
        {kLightDirectional, 2, 1, false, false, kKeywordShadowsDepth, false, true},
        {kLightPoint, 2, 1, false, true, kKeywordShadowsCube, true, false},
        {kLightSpot, 1, 1, false, true, kKeywordShadowsDepth, false, false},
    };
    for (const Case& c : cases)
    {
        ShaderKeywordSet keywords;
        keywords.Enable(kKeywordShadowsCube);
        keywords.Enable(kKeywordShadowsDepth);
        SetShadowKeywords(keywords, c.kind, c.shadowType, c.projection, c.screenSpace, c.softAllowed);
        for (ShaderKeyword k : {kKeywordShadowsDepth, kKeywordShadowsScreen, kKeywordShadowsCube})
            EXPECT_EQ(keywords.IsEnabled(k), k == c.lit) << k;
        EXPECT_EQ(keywords.IsEnabled(kKeywordShadowsSoft), c.soft);
        EXPECT_EQ(keywords.IsEnabled(kKeywordShadowsSplitSpheres), c.splitSpheres);
        SetSingleCascadeKeyword(keywords, 1);
        keywords.Enable(4);
        keywords.Enable(11);
        ClearShadowKeywords(keywords);
        for (ShaderKeyword k = 5; k <= 10; ++k)
            EXPECT_FALSE(keywords.IsEnabled(k));
        EXPECT_TRUE(keywords.IsEnabled(4) && keywords.IsEnabled(11));
    }
}

TEST(ShadowMapRendering, CascadeScalesAndSupportQueries)
{
    Matrix4x4f w[4];
    for (int k = 0; k < 4; ++k)
        w[k].SetScale(Vector3f(1.0f / float(1 << k), 1, 1));
    const Vector4f scales = ShadowCascadeScales(w);
    EXPECT_FLOAT_EQ(scales.x, 1.0f);
    EXPECT_NEAR(scales.y, 2.0f, 1e-5f);
    EXPECT_NEAR(scales.w, 8.0f, 1e-4f);

    ShadowSupport s;
    EXPECT_TRUE(ShadowsEnabled(s, true));
    EXPECT_TRUE(SoftShadowsEnabled(s));
    s.shadowDistance = 0.0f;
    EXPECT_FALSE(ShadowsEnabled(s, true));
    EXPECT_TRUE(ShadowsEnabled(s, false));
    EXPECT_FALSE(SoftShadowsEnabled(s));
    s.shadowDistance = 50.0f;
    s.qualityShadows = 1;
    EXPECT_FALSE(SoftShadowsEnabled(s));
    s.hasShadows = false;
    EXPECT_FALSE(ShadowsEnabled(s, false));
}
