// The canvas scaler on canvases over a 1600 x 600 screen: the scale of each mode, the canvases it
// leaves alone, the clamps of its setters, and stored values used as stored.
#include <cmath>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/textures/ScreenManager.h"
#include "packages/ui-toolkit/core/CanvasScaler.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

float s_Dpi = 0;

class WideScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 1600; }
    int32_t GetHeight() const override { return 600; }
    float GetDPI() const override { return s_Dpi; }
};

class CanvasScalerTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        SetScreenManagerFactory([]() -> ScreenManager* { return new WideScreen(); });
        CreateScreenManager();
        s_Dpi = 0;
        m_Root = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
        RootCanvas()->set_renderMode(RE::RenderMode::ScreenSpaceOverlay);
    }
    void TearDown() override
    {
        ToolkitSceneTest::TearDown();
        DestroyScreenManager();
        SetScreenManagerFactory(nullptr);
    }
    Ref<RE::GameObject> Managed(::GameObject* native) { return static_cast<RE::GameObject*>(GetOrCreateManagedObject(native)); }
    Ref<RE::Canvas> RootCanvas() { return Managed(m_Root)->GetComponent<RE::Canvas>(); }
    Ref<CanvasScaler> AddScaler(::GameObject* on, CanvasScaleMode mode)
    {
        Ref<CanvasScaler> scaler = Managed(on)->AddComponent<CanvasScaler>();
        scaler->SetScaleMode(mode);
        return scaler;
    }
    ::GameObject* m_Root = nullptr;
};

TEST_F(CanvasScalerTest, ScreenMatchingBlendsTheRatiosInLogSpaceOrTakesOneOfThem)
{
    Ref<CanvasScaler> scaler = AddScaler(m_Root, CanvasScaleMode::ScaleWithScreen);
    struct Case
    {
        ScreenMatchMode mode;
        float blend, scale;
    };
    for (const Case& c : {Case{ScreenMatchMode::BlendWidthHeight, 0, 2}, Case{ScreenMatchMode::BlendWidthHeight, 0.5f, 1.41421f},
                          Case{ScreenMatchMode::BlendWidthHeight, 1, 1}, Case{ScreenMatchMode::ExpandToFit, 0, 1}, Case{ScreenMatchMode::ShrinkToFit, 0, 2}})
    {
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetWidthHeightBlend(c.blend);
        scaler->Handle();
        EXPECT_NEAR(c.scale, RootCanvas()->get_scaleFactor(), 0.00001f) << int32_t(c.mode) << " " << c.blend;
    }
}

TEST_F(CanvasScalerTest, APhysicalSizeFollowsTheScreenDpiOrTheFallback)
{
    s_Dpi = 326;
    Ref<CanvasScaler> scaler = AddScaler(m_Root, CanvasScaleMode::FixedPhysicalSize);
    scaler->Handle();
    EXPECT_NEAR(4.5277777f, RootCanvas()->get_scaleFactor(), 0.000001f);
    EXPECT_FLOAT_EQ(75.0f, RootCanvas()->get_referencePixelsPerUnit());
    s_Dpi = 0;
    scaler->Handle();
    EXPECT_NEAR(1.3333333f, RootCanvas()->get_scaleFactor(), 0.000001f);
}

TEST_F(CanvasScalerTest, WorldCanvasesGetTheDynamicDensityAndNestedCanvasesNothing)
{
    ::GameObject* nested = CreateGameObject("Nested", {"RectTransform", "Canvas"});
    nested->GetTransform()->SetParent(m_Root->GetTransform(), false);
    Ref<CanvasScaler> inner = AddScaler(nested, CanvasScaleMode::FixedPixelSize);
    inner->SetScaleFactor(3);
    inner->Handle();
    EXPECT_EQ(1.0f, RootCanvas()->get_scaleFactor());

    RootCanvas()->set_renderMode(RE::RenderMode::WorldSpace);
    Ref<CanvasScaler> scaler = AddScaler(m_Root, CanvasScaleMode::ScaleWithScreen);
    scaler->SetDynamicPixelsPerUnit(4);
    scaler->Handle();
    EXPECT_EQ(4.0f, RootCanvas()->get_scaleFactor());
}

TEST_F(CanvasScalerTest, SettersClampAndStoredValuesAreUsedAsStoredUnlessTheyDivideByZero)
{
    Ref<CanvasScaler> scaler = AddScaler(m_Root, CanvasScaleMode::FixedPixelSize);
    scaler->SetScaleFactor(0);
    EXPECT_EQ(0.01f, scaler->GetScaleFactor());
    scaler->SetScaleFactor(std::nanf(""));
    EXPECT_EQ(0.01f, scaler->GetScaleFactor());
    scaler->SetReferenceResolution(RE::Vector2{0, -0.000001f});
    EXPECT_EQ((std::vector<float>{0.00001f, -0.00001f}), (std::vector<float>{scaler->GetReferenceResolution().x, scaler->GetReferenceResolution().y}));

    scaler->m_ReferenceResolution = RE::Vector2{0, 600};
    scaler->m_ScaleFactor = 0.001f;
    scaler->m_SpriteDpi = 0;
    scaler->OnAfterDeserialize();
    EXPECT_EQ((std::vector<float>{0.00001f, 600, 0.001f, 1}),
              (std::vector<float>{scaler->GetReferenceResolution().x, scaler->GetReferenceResolution().y, scaler->GetScaleFactor(), scaler->GetSpriteDpi()}));
}
} // namespace
} // namespace UIToolkitTests
