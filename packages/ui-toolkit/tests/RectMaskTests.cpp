// Rect masks over engine objects: nested masks clip to their intersection, disjoint ones cull,
// graphics leave and rejoin the clip, and sorting canvases and screen-space roots decide what
// applies.
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "packages/ui-toolkit/core/RectMask2D.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

class RectMaskTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        m_Root = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
    }
    static Ref<RE::GameObject> Managed(::GameObject* native) { return static_cast<RE::GameObject*>(GetOrCreateManagedObject(native)); }
    // A size x size object centred at (x, y) of its parent.
    ::GameObject* Place(const char* name, ::GameObject* parent, float x, float y, float size, bool renderer = true)
    {
        ::GameObject* made = renderer ? CreateGameObject(name, {"RectTransform", "CanvasRenderer"}) : CreateGameObject(name, {"RectTransform"});
        made->GetTransform()->SetParent(parent->GetTransform(), false);
        Ref<RE::RectTransform> rect = Managed(made)->GetComponent<RE::RectTransform>();
        rect->set_sizeDelta(RE::Vector2{size, size});
        rect->set_anchoredPosition(RE::Vector2{x, y});
        return made;
    }
    ::GameObject* MaskAt(const char* name, ::GameObject* parent, float x, float y, float size, bool renderer = false)
    {
        ::GameObject* mask = Place(name, parent, x, y, size, renderer);
        Managed(mask)->AddComponent<RectMask2D>();
        return mask;
    }
    Ref<MaskedQuad> QuadAt(::GameObject* parent, float x, float y, float size)
    {
        ::GameObject* quad = Place("Quad", parent, x, y, size);
        return Managed(quad)->AddComponent<MaskedQuad>();
    }
    static ::UI::CanvasRenderer& RendererOf(const Ref<MaskedQuad>& quad)
    {
        return *static_cast<::GameObject*>(quad->get_gameObject()->GetNativePointer())->QueryComponent< ::UI::CanvasRenderer>();
    }
    static std::vector<float> ClipOf(const Ref<MaskedQuad>& quad)
    {
        const ::UI::CanvasRenderer& renderer = RendererOf(quad);
        if (!renderer.IsRectClipping())
            return {};
        const Rectf& r = renderer.GetClipRect();
        return {r.x, r.y, r.width, r.height};
    }
    static void RunFrame() { RE::Canvas::SendWillRenderCanvases(); }

    ::GameObject* m_Root = nullptr;
};

TEST_F(RectMaskTest, NestedMasksClipToTheirIntersectionAndDisjointOnesCullEverything)
{
    ::GameObject* outer = MaskAt("Outer", m_Root, 0, 0, 200);
    ::GameObject* inner = MaskAt("Inner", outer, 100, 0, 200);
    Ref<MaskedQuad> quad = QuadAt(inner, 0, 0, 50);
    RunFrame();
    EXPECT_EQ((std::vector<float>{0, -100, 100, 200}), ClipOf(quad));
    EXPECT_FALSE(RendererOf(quad).GetCull());

    Managed(inner)->GetComponent<RE::RectTransform>()->set_anchoredPosition(RE::Vector2{500, 0});
    RunFrame();
    EXPECT_TRUE(ClipOf(quad).empty()); // an invalid clip switches rect clipping off
    EXPECT_TRUE(RendererOf(quad).GetCull());
}

TEST_F(RectMaskTest, AGraphicScrolledOutIsCulledOnceAndUnculledOnReturn)
{
    ::GameObject* mask = MaskAt("Mask", m_Root, 0, 0, 100);
    Ref<MaskedQuad> quad = QuadAt(mask, 0, 0, 20);
    int32_t cullEvents = 0;
    quad->GetCullChanged()->AddCallback(RE::Events::RederAction1<bool>::FromLambda([&](bool) { ++cullEvents; }));
    RunFrame();
    Ref<RE::RectTransform> rect = quad->GetRectTransform();
    rect->set_anchoredPosition(RE::Vector2{300, 0});
    RunFrame();
    RunFrame();
    EXPECT_TRUE(RendererOf(quad).GetCull());
    rect->set_anchoredPosition(RE::Vector2{0, 0});
    RunFrame();
    EXPECT_FALSE(RendererOf(quad).GetCull());
    EXPECT_EQ(2, cullEvents);
}

TEST_F(RectMaskTest, AGraphicOnTheMasksOwnObjectOrBelowASortingCanvasIsNotClippedByIt)
{
    ::GameObject* mask = MaskAt("Mask", m_Root, 0, 0, 100, true);
    Ref<MaskedQuad> own = Managed(mask)->AddComponent<MaskedQuad>();
    ::GameObject* sorting = CreateGameObject("Sorting", {"RectTransform", "Canvas"});
    sorting->GetTransform()->SetParent(mask->GetTransform(), false);
    Managed(sorting)->GetComponent<RE::Canvas>()->set_overrideSorting(true);
    Ref<MaskedQuad> below = QuadAt(sorting, 0, 0, 20);
    RunFrame();
    EXPECT_TRUE(ClipOf(own).empty());
    EXPECT_TRUE(ClipOf(below).empty());
}

TEST_F(RectMaskTest, AScreenSpaceMaskOffItsRootCanvasCullsAWorldSpaceOneOnlyClips)
{
    for (RE::RenderMode mode : {RE::RenderMode::ScreenSpaceOverlay, RE::RenderMode::WorldSpace})
    {
        Managed(m_Root)->GetComponent<RE::Canvas>()->set_renderMode(mode);
        Managed(m_Root)->GetComponent<RE::RectTransform>()->set_sizeDelta(RE::Vector2{400, 400});
        ::GameObject* mask = MaskAt("Mask", m_Root, 0, 0, 100);
        Ref<MaskedQuad> quad = QuadAt(mask, 0, 0, 20);
        RunFrame();
        Managed(mask)->GetComponent<RE::RectTransform>()->set_anchoredPosition(RE::Vector2{5000, 0});
        quad->GetRectTransform()->set_anchoredPosition(RE::Vector2{0, 0});
        RunFrame();
        EXPECT_EQ(mode == RE::RenderMode::ScreenSpaceOverlay, RendererOf(quad).GetCull()) << int32_t(mode);
        EXPECT_FALSE(ClipOf(quad).empty());
        Managed(mask)->SetActive(false);
    }
}
} // namespace
} // namespace UIToolkitTests
