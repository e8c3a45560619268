// One canvas frame of the engine over toolkit graphics: the will-render event runs the rebuilds
// before the canvas batches its renderers, and an unchanged frame rebuilds and batches nothing.
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/textures/ScreenManager.h"
#include "engine/ui/CanvasManager.h"
#include "engine/ui/bindings/UIBindings.h"
#include "packages/ui-toolkit/core/Mask.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

class FrameScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 800; }
    int32_t GetHeight() const override { return 600; }
};

class CanvasFrameTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        SetScreenManagerFactory([]() -> ScreenManager* { return new FrameScreen(); });
        CreateScreenManager();
        InstallCanvasWillRenderEvent();
    }
    void TearDown() override
    {
        ::UI::GetCanvasHostHooks().sendWillRenderCanvases = nullptr;
        ToolkitSceneTest::TearDown();
        DestroyScreenManager();
        SetScreenManagerFactory(nullptr);
    }
    static Ref<RE::GameObject> Managed(::GameObject* native) { return static_cast<RE::GameObject*>(GetOrCreateManagedObject(native)); }
    ::GameObject* UIObject(const char* name, ::GameObject* parent, RE::Vector2 size)
    {
        ::GameObject* made = CreateGameObject(name, {"RectTransform", "CanvasRenderer"});
        made->GetTransform()->SetParent(parent->GetTransform(), false);
        Managed(made)->GetComponent<RE::RectTransform>()->set_sizeDelta(size);
        return made;
    }
    static void RunFrame(::UI::Canvas& canvas)
    {
        ::UI::GetCanvasManager().UpdateCanvases();
        canvas.WaitForBatches();
    }
};

TEST_F(CanvasFrameTest, RebuildsRunBeforeBatchingAndAnUnchangedFrameDoesNeither)
{
    ::GameObject* root = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
    ::UI::Canvas& canvas = *root->QueryComponent< ::UI::Canvas>();
    Managed(root)->GetComponent<RE::Canvas>()->set_renderMode(RE::RenderMode::ScreenSpaceOverlay);
    ::GameObject* maskObject = UIObject("Masked", root, RE::Vector2{300, 100});
    Managed(maskObject)->AddComponent<MaskedQuad>();
    Managed(maskObject)->AddComponent<Mask>();
    ::GameObject* label = UIObject("Label", maskObject, RE::Vector2{200, 50});
    Ref<Text> text = Managed(label)->AddComponent<Text>();
    text->SetFont(CellFont(10));
    text->SetText(Str("Hi"));

    RunFrame(canvas);
    const SharedMeshGeometry* glyphs = label->QueryComponent< ::UI::CanvasRenderer>()->GetSharedMesh();
    ASSERT_NE(nullptr, glyphs);
    EXPECT_EQ(8u, glyphs->GetVertexCount());
    EXPECT_EQ(16u, canvas.GetRenderList().m_VertexCount); // the mask quad twice (its pop restores the stencil) and the glyphs
    EXPECT_GE(canvas.GetBatchOutput().m_UsedDrawCalls, 2);
    Ref<VertexHelper> helper = New<VertexHelper>();
    text->OnPopulateMesh(helper);
    for (int32_t i = 0; i < helper->VertexCount(); ++i)
    {
        RE::UIVertex v{};
        helper->ReadVertex(v, i);
        EXPECT_TRUE(v.uv0.x >= 0 && v.uv0.x <= 1 && v.uv0.y >= 0 && v.uv0.y <= 1) << i;
    }

    EXPECT_EQ(0, UIRebuildScheduler::Instance()->m_GraphicQueue->get_Count());
    EXPECT_EQ(0, UIRebuildScheduler::Instance()->m_LayoutQueue->get_Count());
    canvas.GetBatchOutput().m_UsedDrawCalls = -1; // a batch job would write it
    RunFrame(canvas);
    EXPECT_EQ(-1, canvas.GetBatchOutput().m_UsedDrawCalls);
}
} // namespace
} // namespace UIToolkitTests
