#include <cstring>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/RectTransform.h"
#include "engine/render/sprites/SpriteRenderNodes.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{

size_t CountMessages(const LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const std::string& message : log.Messages())
        count += message == text ? 1 : 0;
    return count;
}

float MaskInteractionEnabled(const SpriteRenderer& renderer)
{
    const ShaderPropertySheet* sheet = renderer.GetPropertyBlockSheet();
    int index = sheet != nullptr ? sheet->FindProperty(GetShaderPropertyID("_MaskInteractionEnabled"), kShaderPropFloat) : -1;
    return index >= 0 ? sheet->GetFloat(index) : -1.0f;
}
} // namespace

TEST_F(RendererTest, FirstSpriteSetsTheSizeAndASecondKeepsIt)
{
    TestSprite first(80001, Vector2f(200, 100)), second(80002, Vector2f(400, 400));
    SpriteRenderer& renderer = MakeSpriteRenderer();
    renderer.SetSprite(80001);
    EXPECT_FLOAT_EQ(renderer.GetSize().x, 2.0f);
    EXPECT_FLOAT_EQ(renderer.GetSize().y, 1.0f);
    renderer.SetSprite(80002);
    EXPECT_FLOAT_EQ(renderer.GetSize().x, 2.0f);
    EXPECT_FLOAT_EQ(renderer.GetSize().y, 1.0f);
    EXPECT_EQ(renderer.GetCachedSprite(), &second);
    EXPECT_TRUE(first.users.empty());
    EXPECT_EQ(second.users.size(), 1u);
}

TEST_F(RendererTest, SlicedBoundsFollowPivotSizeAndFlips)
{
    TestSprite sprite(80003, Vector2f(100, 100));
    SpriteRenderer& renderer = MakeSpriteRenderer();
    renderer.SetSprite(80003);
    renderer.SetSize(Vector2f(2, 1));
    AABB sliced = renderer.GetSpriteBounds(kSpriteDrawModeSliced);
    ExpectVector3(sliced.GetCenter(), 0, 0, 0);
    ExpectVector3(sliced.GetExtent(), 1, 0.5f, 0.1f);

    sprite.pivot = Vector2f(0, 0);
    renderer.SetFlip(true, false);
    AABB flipped = renderer.GetSpriteBounds(kSpriteDrawModeSliced);
    EXPECT_FLOAT_EQ(flipped.GetCenter().x - flipped.GetExtent().x, -2.0f);
    EXPECT_FLOAT_EQ(flipped.GetCenter().x + flipped.GetExtent().x, 0.0f);
    EXPECT_FLOAT_EQ(flipped.GetCenter().y - flipped.GetExtent().y, 0.0f);

    SpriteRenderer& empty = MakeSpriteRenderer("Empty");
    ExpectVector3(empty.GetSpriteBounds(kSpriteDrawModeSliced).GetExtent(), 0, 0, 0);
}

TEST_F(RendererTest, SwitchingToSlicedKeepsTheOnScreenSize)
{
    TestSprite sprite(80004, Vector2f(100, 100));
    SpriteRenderer& renderer = MakeSpriteRenderer();
    renderer.SetSprite(80004);
    renderer.SetSize(Vector2f(2, 1));
    renderer.SetDrawMode(kSpriteDrawModeSliced);
    Vector3f scale = TransformOf(renderer).GetLocalScale();
    EXPECT_FLOAT_EQ(scale.x, 0.5f);
    EXPECT_FLOAT_EQ(scale.y, 1.0f);
    EXPECT_FLOAT_EQ(scale.z, 1.0f);
    ExpectVector3(renderer.GetLocalAABB().GetExtent(), 1, 0.5f, 0.1f);
}

TEST_F(RendererTest, MaskInteractionPicksItsStencilStateAndEnablesTheProperty)
{
    TestSprite sprite(80005, Vector2f(100, 100));
    SpriteRenderer& renderer = MakeSpriteRenderer();
    renderer.SetSprite(80005);
    EXPECT_FLOAT_EQ(MaskInteractionEnabled(renderer), 0.0f);
    EXPECT_EQ(SpriteRenderer::GetMaskInteractionStencilState(0).enabled, 0);
    struct Case
    {
        int32_t interaction;
        uint8_t compare;
    };
    for (const Case& c : {Case{1, 4}, Case{2, 5}})
    {
        renderer.SetMaskInteraction(c.interaction);
        EXPECT_FLOAT_EQ(MaskInteractionEnabled(renderer), 1.0f);
        const GfxStencilState& state = SpriteRenderer::GetMaskInteractionStencilState(c.interaction);
        EXPECT_EQ(state.enabled, 1);
        EXPECT_EQ(state.readMask, 0xFF);
        EXPECT_EQ(state.writeMask, 0);
        EXPECT_EQ(state.front[0], c.compare);
        EXPECT_EQ(state.back[0], c.compare);
        EXPECT_EQ(state.front[1] | state.front[2] | state.front[3], 0);
    }
}

TEST_F(RendererTest, MaskStencilStatesExistFromDeviceStartToShutDown)
{
    GraphicsCaps caps;
    caps.FinalizeCaps(kGfxRendererNull, 0); // the device has started
    for (int32_t interaction : {1, 2})
    {
        const DeviceStencilState* made = SpriteRenderer::GetMaskStencilState(m_Device, interaction);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->sourceState.front[0], SpriteRenderer::GetMaskInteractionStencilState(interaction).front[0]);
        // A masked draw sets the state made at start.
        m_Device.ClearTrace();
        SetSpriteMaskStencilState(m_Device, interaction);
        const std::vector<std::string> set = m_Device.TraceOf({"SetStencilState"});
        ASSERT_EQ(set.size(), 1u);
        EXPECT_NE(set[0].find("#" + std::to_string(m_Device.PointerNumber(made)) + ","), std::string::npos) << set[0];
    }
    GetGlobalCallbacks().graphicsShutdown.InvokeCallbacks();
    EXPECT_EQ(SpriteRenderer::GetMaskStencilState(m_Device, 1), nullptr);
}

TEST_F(RendererTest, TwoMaterialsWarnAtEveryFillAndDrawNothing)
{
    TestSprite sprite(80006, Vector2f(100, 100));
    SpriteRenderer& renderer = MakeSpriteRenderer("Hero");
    renderer.SetSprite(80006);
    EXPECT_NE(renderer.FillRenderNode(m_Queue, FillContext(0)), ~0u);
    renderer.SetMaterialCount(2);
    LogCapture log;
    EXPECT_EQ(renderer.FillRenderNode(m_Queue, FillContext(1)), ~0u);
    EXPECT_EQ(renderer.FillRenderNode(m_Queue, FillContext(1)), ~0u);
    EXPECT_EQ(CountMessages(log, "Hero has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the "
                                 "SpriteRenderer's material list."),
              2u);
}

TEST_F(RendererTest, SimpleNodeCarriesColourFlipsAndNoProbes)
{
    TestSprite sprite(80007, Vector2f(100, 100));
    SpriteRenderer& renderer = MakeSpriteRenderer();
    EXPECT_EQ(renderer.FillRenderNode(m_Queue, FillContext(0)), ~0u); // no sprite
    renderer.SetSprite(80007);
    renderer.SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    renderer.SetFlip(false, true);
    renderer.SetMaskInteraction(2);
    ASSERT_EQ(renderer.FillRenderNode(m_Queue, FillContext(0)), 0u);
    const RenderNode& node = m_Queue.nodes[0];
    const auto* data = static_cast<const SpriteRenderNodeData*>(node.drawData);
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->color[1], 0.25f);
    EXPECT_EQ(data->flipY, 1);
    EXPECT_EQ(data->maskInteraction, 2);
    EXPECT_EQ(data->mesh, nullptr); // a sprite without a mesh of its own
    EXPECT_EQ(node.cleanupCallback, &ReleaseSpriteRenderNodeData);
    EXPECT_EQ(node.rendererData.m_RendererFlags & (0x1Fu << 13), 0u);
    EXPECT_EQ(node.lightProbeReference, -1);
    EXPECT_TRUE(sprite.renderData.hasDeviceBuffers);

    // Geometry with another sub-mesh count draws nothing and says so; no vertices, silently.
    sprite.renderData.subMeshCount = 2;
    LogCapture log;
    EXPECT_EQ(renderer.FillRenderNode(m_Queue, FillContext(0)), ~0u);
    EXPECT_TRUE(log.HasMessage("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite."));
    sprite.renderData.subMeshCount = 1;
    sprite.renderData.vertexCount = 0;
    EXPECT_EQ(renderer.FillRenderNode(m_Queue, FillContext(0)), ~0u);
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(RendererTest, TightSpriteInTiledModeWarnsAndKeepsTheMode)
{
    TestSprite sprite(80008, Vector2f(100, 100));
    sprite.renderData.settingsRaw |= kSpriteMeshNotFullRect;
    SpriteRenderer& renderer = MakeSpriteRenderer();
    renderer.SetSprite(80008);
    renderer.SetSize(Vector2f(2, 1));
    LogCapture log;
    renderer.SetDrawMode(kSpriteDrawModeTiled);
    EXPECT_TRUE(log.HasMessage("Sprite Tiling might not appear correctly because the Sprite used is not generated with Full Rect. To fix "
                               "this, change the Mesh Type in the Sprite's import setting to Full Rect"));
    EXPECT_EQ(renderer.GetDrawMode(), kSpriteDrawModeTiled);
    EXPECT_TRUE(SpriteRenderer::IsSlicedRenderDataRegistered(renderer.GetSlicedRenderData()));
}

TEST_F(RendererTest, TilingMessageCarriesSpriteAndRendererSizes)
{
    TestSprite sprite(80009, Vector2f(200, 100));
    sprite.border = Vector4f(10, 20, 30, 40);
    sprite.pivot = Vector2f(0.25f, 0.75f);
    SpriteRenderer& renderer = MakeSpriteRenderer();
    renderer.SetSprite(80009);
    renderer.SetTileMode(1, 0.75f);
    renderer.SetDrawMode(kSpriteDrawModeTiled);
    RendererMessageProbe& probe = ProbeOf(renderer);
    ASSERT_FALSE(probe.payloads.empty());
    ASSERT_EQ(probe.received.back(), "OnSpriteTilingPropertyChange");
    SpriteTilingMessage message;
    ASSERT_EQ(probe.payloads.back().size(), sizeof(message));
    std::memcpy(&message, probe.payloads.back().data(), sizeof(message));
    EXPECT_FLOAT_EQ(message.border.x, 0.1f);
    EXPECT_FLOAT_EQ(message.border.w, 0.4f);
    EXPECT_FLOAT_EQ(message.spriteSize.x, 2.0f);
    EXPECT_FLOAT_EQ(message.spriteSize.y, 1.0f);
    EXPECT_FLOAT_EQ(message.pivot.y, 0.75f);
    EXPECT_FLOAT_EQ(message.rendererSize.x, renderer.GetSize().x);
    EXPECT_EQ(message.drawMode, kSpriteDrawModeTiled);
    EXPECT_TRUE(message.adaptiveTiling);
    EXPECT_FLOAT_EQ(message.adaptiveThreshold, 0.75f);
}

TEST_F(RendererTest, SpriteTransformUpdateDropsTheMirroredBit)
{
    TestSprite sprite(80011, Vector2f(100, 100));
    SpriteRenderer& renderer = MakeSpriteRenderer();
    renderer.SetSprite(80011);
    TransformOf(renderer).SetLocalScale(Vector3f(-2, 1, 1));
    TransformOf(renderer).SetLocalPosition(Vector3f(3, 0, 0));
    GetRendererUpdateManager().UpdateAll(GetRendererScene());
    const BaseRendererData& data = renderer.GetRendererData();
    EXPECT_EQ(data.transformType & kTransformTypeOddNegativeScale, 0u);
    ExpectVector3(data.worldBounds.GetCenter(), 3, 0, 0);
    ExpectVector3(data.worldBounds.GetExtent(), 1, 0.5f, 0);
}

TEST_F(RendererTest, ARectTransformAddedBesideASpriteRendererTakesTheSpriteSizeAndPivot)
{
    TestSprite sprite(80090, Vector2f(200, 100));
    sprite.pivot = Vector2f(0.25f, 0.75f);
    SpriteRenderer& renderer = MakeSpriteRenderer();
    renderer.SetSprite(80090);
    SpriteRenderer& empty = MakeSpriteRenderer("No sprite");
    GameObject& plain = MakeGameObject("Plain", {"Transform"});
    core::string error;
    auto addRect = [&error](GameObject& gameObject) {
        return static_cast<UI::RectTransform*>(AddComponentByName(gameObject, "RectTransform", error));
    };

    UI::RectTransform* sized = addRect(renderer.GetGameObject());
    ASSERT_NE(sized, nullptr) << error.c_str();
    EXPECT_FLOAT_EQ(sized->GetSizeDelta().x, 2.0f);
    EXPECT_FLOAT_EQ(sized->GetSizeDelta().y, 1.0f);
    EXPECT_FLOAT_EQ(sized->GetPivot().x, 0.25f);
    EXPECT_FLOAT_EQ(sized->GetPivot().y, 0.75f);
    // A renderer without a sprite gives a unit size; no renderer leaves the defaults alone.
    UI::RectTransform* unit = addRect(empty.GetGameObject());
    ASSERT_NE(unit, nullptr) << error.c_str();
    EXPECT_FLOAT_EQ(unit->GetSizeDelta().x, 1.0f);
    EXPECT_FLOAT_EQ(unit->GetSizeDelta().y, 1.0f);
    UI::RectTransform* untouched = addRect(plain);
    ASSERT_NE(untouched, nullptr) << error.c_str();
    EXPECT_FLOAT_EQ(untouched->GetSizeDelta().x, 100.0f);
    EXPECT_FLOAT_EQ(untouched->GetPivot().x, 0.5f);
}
