// Stencil masks over engine objects: the variants masks write and the graphics below them test,
// their depth within a stencil scope, and the material cache that shares the variants.
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/materials/Material.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "packages/ui-toolkit/core/Mask.h"
#include "packages/ui-toolkit/core/StencilMaterialCache.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

REDER_CLASS_BEGIN(UIToolkitTests::MaskedQuad, "UIToolkitTests", "MaskedQuad")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

// A variant's settings as "ref op comp colour read write".
std::string SettingsOf(const Ref<RE::Material>& material)
{
    Ref<StencilMaterialCache::Entries> entries = StaticsOf<StencilMaterialCache>().s_Entries;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        Ref<StencilMaterialEntry> e = (*entries)[i];
        if (e->customMaterial.Get() == material.Get())
            return std::to_string(e->stencilRef) + " " + std::to_string(e->operation) + " " + std::to_string(e->comparison) + " " +
                   std::to_string(e->colorMask) + " " + std::to_string(e->readMask) + " " + std::to_string(e->writeMask);
    }
    return "base";
}

class MaskTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        m_Root = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
    }
    void TearDown() override
    {
        StencilMaterialCache::ReleaseAll();
        ToolkitSceneTest::TearDown();
    }
    // A masked quad under the parent (the canvas when null), with a mask when asked.
    Ref<MaskedQuad> AddQuad(const char* name, ::GameObject* parent, bool withMask, ::GameObject** made = nullptr)
    {
        ::GameObject* native = CreateGameObject(name, {"RectTransform", "CanvasRenderer"});
        native->GetTransform()->SetParent((parent ? parent : m_Root)->GetTransform(), false);
        Ref<RE::GameObject> managed = static_cast<RE::GameObject*>(GetOrCreateManagedObject(native));
        managed->GetComponent<RE::RectTransform>()->set_sizeDelta(RE::Vector2{100, 100});
        Ref<MaskedQuad> quad = managed->AddComponent<MaskedQuad>();
        if (withMask)
            managed->AddComponent<Mask>()->SetShowMaskGraphic(false);
        if (made)
            *made = native;
        return quad;
    }
    // The material the graphic's renderer draws with, as the cache knows it.
    static std::string DrawnWith(const Ref<MaskedQuad>& quad) { return SettingsOf(quad->RenderMaterial()); }
    static void RunFrame() { RE::Canvas::SendWillRenderCanvases(); }

    ::GameObject* m_Root = nullptr;
};

TEST_F(MaskTest, NestedMasksEachOwnOneStencilBit)
{
    ::GameObject *outer = nullptr, *inner = nullptr;
    Ref<MaskedQuad> outerQuad = AddQuad("Outer", nullptr, true, &outer);
    Ref<MaskedQuad> child = AddQuad("Child", outer, false);
    Ref<MaskedQuad> innerQuad = AddQuad("Inner", outer, true, &inner);
    Ref<MaskedQuad> grandchild = AddQuad("Grandchild", inner, false);
    RunFrame();

    // ref op comp colour read write: the outer mask writes 1 without colour and zeroes it after.
    EXPECT_EQ("1 2 8 0 255 255", DrawnWith(outerQuad));
    EXPECT_EQ("1 1 8 0 255 255", SettingsOf(outerQuad->GetComponent<Mask>()->m_UnmaskMaterial));
    EXPECT_EQ("1 0 3 15 1 0", DrawnWith(child));
    // The inner one writes 3 where the stencil is 1 and restores 1.
    EXPECT_EQ("3 2 3 0 1 3", DrawnWith(innerQuad));
    EXPECT_EQ("1 2 3 0 1 3", SettingsOf(innerQuad->GetComponent<Mask>()->m_UnmaskMaterial));
    EXPECT_EQ("3 0 3 15 3 0", DrawnWith(grandchild));
    EXPECT_EQ(1, child->GetCanvasRenderer()->get_materialCount());
}

TEST_F(MaskTest, TheNinthNestedMaskWarnsAndMasksNothing)
{
    ::GameObject* parent = nullptr;
    Ref<MaskedQuad> deepest;
    for (int32_t level = 0; level < 9; ++level)
        deepest = AddQuad(("Level" + std::to_string(level)).c_str(), parent, true, &parent);
    LogCapture log;
    EXPECT_EQ("base", DrawnWith(deepest));
    ASSERT_EQ(1u, log.Records().size());
    EXPECT_NE(std::string::npos, log.Records()[0].message.find("eight"));
}

TEST_F(MaskTest, AnOverrideSortingCanvasStartsANewScopeAndUnmaskableGraphicsTestNothing)
{
    ::GameObject* outer = nullptr;
    AddQuad("Outer", nullptr, true, &outer);
    ::GameObject* nested = CreateGameObject("Nested", {"RectTransform", "Canvas"});
    nested->GetTransform()->SetParent(outer->GetTransform(), false);
    static_cast<RE::GameObject*>(GetOrCreateManagedObject(nested))->GetComponent<RE::Canvas>()->set_overrideSorting(true);
    Ref<MaskedQuad> scoped = AddQuad("Scoped", nested, false);
    Ref<MaskedQuad> unmaskable = AddQuad("Unmaskable", outer, false);
    unmaskable->SetMaskable(false);
    EXPECT_EQ("base", DrawnWith(scoped));
    EXPECT_EQ(0, scoped->StencilValue());
    EXPECT_EQ("base", DrawnWith(unmaskable));
    EXPECT_EQ(0, unmaskable->StencilValue());
}

TEST_F(MaskTest, AMaskWhoseGraphicWasDestroyedCountsForNothingAndModifiesNothing)
{
    ::GameObject* outer = nullptr;
    Ref<MaskedQuad> shape = AddQuad("Outer", nullptr, true, &outer);
    Ref<MaskedQuad> child = AddQuad("Child", outer, false);
    RunFrame();
    ASSERT_EQ("1 0 3 15 1 0", DrawnWith(child));
    Ref<Mask> mask = shape->GetComponent<Mask>();
    RE::Object::DestroyImmediate(shape);
    child->RecalculateMasking();
    EXPECT_EQ("base", DrawnWith(child));
    EXPECT_FALSE(mask->IsMaskingActive());
    mask->SetShowMaskGraphic(true);
    mask->set_enabled(false);
    mask->set_enabled(true);
}

class StencilCacheTest : public MaskTest
{
protected:
    Ref<RE::Material> DefaultMaterial() { return RE::Canvas::GetDefaultCanvasMaterial(); }
};

TEST_F(StencilCacheTest, EqualRequestsShareOneCountedVariant)
{
    Ref<RE::Material> base = DefaultMaterial();
    EXPECT_EQ(base.Get(), StencilMaterialCache::Acquire(base, 0, Stencil::kKeep, Stencil::kAlways, 15).Get());
    EXPECT_EQ(0, StaticsOf<StencilMaterialCache>().s_Entries->get_Count());

    Ref<RE::Material> hidden = StencilMaterialCache::Acquire(base, 0, Stencil::kKeep, Stencil::kAlways, 0);
    EXPECT_NE(base.Get(), hidden.Get());
    Ref<RE::Material> again = StencilMaterialCache::Acquire(base, 0, Stencil::kKeep, Stencil::kAlways, 0);
    EXPECT_EQ(hidden.Get(), again.Get());
    EXPECT_EQ(2, (*StaticsOf<StencilMaterialCache>().s_Entries)[0]->refCount);
    EXPECT_NE(hidden.Get(), StencilMaterialCache::Acquire(base, 0, Stencil::kKeep, Stencil::kAlways, 0, 1, 255).Get());

    TimeManager* time = NewObject<TimeManager>();
    time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, time);
    DelayedCallManager* delayed = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, delayed);
    StencilMaterialCache::Release(hidden);
    EXPECT_TRUE(RE::Object::OperatorBool(hidden));
    StencilMaterialCache::Release(hidden);
    EXPECT_TRUE(RE::Object::OperatorBool(hidden)) << "a renderer may still draw with it this frame";
    delayed->RunDueCalls(kRunDynamicFrameRate);
    EXPECT_FALSE(RE::Object::OperatorBool(hidden)) << "gone at the end of the frame";
    EXPECT_EQ(1, StaticsOf<StencilMaterialCache>().s_Entries->get_Count());
    StencilMaterialCache::Release(base);
    EXPECT_EQ(1, StaticsOf<StencilMaterialCache>().s_Entries->get_Count());
}

TEST_F(StencilCacheTest, OnlyAWritingReplaceClipsAlpha)
{
    struct Case
    {
        int32_t operation, writeMask;
        bool alphaClip;
    };
    for (const Case& c : {Case{Stencil::kKeep, 255, false}, Case{Stencil::kReplace, 0, false}, Case{Stencil::kReplace, 255, true}})
    {
        Ref<RE::Material> variant = StencilMaterialCache::Acquire(DefaultMaterial(), 1, c.operation, Stencil::kAlways, 15, 255, c.writeMask);
        Ref<StencilMaterialEntry> entry = (*StaticsOf<StencilMaterialCache>().s_Entries)[StaticsOf<StencilMaterialCache>().s_Entries->get_Count() - 1];
        EXPECT_EQ(c.alphaClip, entry->alphaClip) << c.operation << " " << c.writeMask;
        auto* native = static_cast<::Material*>(variant->GetNativePointer());
        EXPECT_EQ(c.alphaClip, native->IsKeywordEnabled(StencilProperty::kAlphaClipKeyword));
        EXPECT_EQ(c.alphaClip ? 1.0f : 0.0f, native->GetFloat(GetShaderPropertyID(StencilProperty::kAlphaClip)));
    }
}

TEST_F(StencilCacheTest, ABaseWithoutStencilPropertiesIsReturnedWithOneWarning)
{
    ::Material* plain = ::Material::CreateMaterial(OnePassShader("Plain"), 0);
    Ref<RE::Material> base = static_cast<RE::Material*>(GetOrCreateManagedObject(plain));
    LogCapture log;
    EXPECT_EQ(base.Get(), StencilMaterialCache::Acquire(base, 1, Stencil::kReplace, Stencil::kAlways, 15).Get());
    EXPECT_EQ(1u, log.Records().size());
    EXPECT_EQ(0, StaticsOf<StencilMaterialCache>().s_Entries->get_Count());
}
} // namespace
} // namespace UIToolkitTests
