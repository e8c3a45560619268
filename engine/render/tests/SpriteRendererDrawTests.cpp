#include <cstring>
#include <map>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/image/TextureFormat.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteRenderNodes.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/Texture2D.h"

namespace
{
// The recording device, keeping the "_RendererColor" and "_Flip" values each draw was given.
class PropertyDevice : public RecordingGfxDevice
{
public:
    void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override
    {
        RecordingGfxDevice::SetShaderPropertiesCopied(sheet);
        const int color = sheet.FindVector(GetShaderPropertyID("_RendererColor"));
        const int flip = sheet.FindVector(GetShaderPropertyID("_Flip"));
        if (color >= 0 && flip >= 0)
        {
            colors.push_back(sheet.GetVector(color));
            flips.push_back(sheet.GetVector(flip));
        }
    }
    void DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        RecordingGfxDevice::DrawBuffers(indexBuffer, indexStride, vertexBuffers, strides, bufferCount, ranges, rangeCount, declaration);
        lastStride = bufferCount > 0 ? strides[0] : 0;
        lastLayout = declaration != nullptr ? declaration->channels : VertexChannelsInfo{};
    }
    // The bytes of the last vertex-buffer write: the DynamicVBO chunk a sprite draw filled.
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        void* memory = RecordingGfxDevice::BeginBufferWrite(buffer, offset, size);
        m_Writing[buffer] = memory;
        return memory;
    }
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override
    {
        const void* memory = m_Writing[buffer];
        if (memory != nullptr && (buffer->desc.target & kGfxBufferTargetVertex) != 0)
        {
            const float* words = static_cast<const float*>(memory);
            vertexWords.assign(words, words + bytesWritten / 4);
        }
        RecordingGfxDevice::EndBufferWrite(buffer, bytesWritten);
    }
    std::vector<Vector4f> colors, flips;
    std::vector<float> vertexWords;
    std::map<GfxBuffer*, void*> m_Writing;
    int lastStride = 0;
    VertexChannelsInfo lastLayout{};
};

class SpriteDrawTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        SetRealGfxDevice(&device);
        SetGfxDevice(&device);
        InstallSpriteRendererSpriteResolver();
        InstallSpriteNodeCallbacks();
    }
    void TearDown() override
    {
        // Everything holding buffers of this device goes while it is current.
        m_Queue.Clear();
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (Object* gameObject = FindRegisteredObject(*it))
                DestroyObjectHighLevel(gameObject);
        for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
            if (Object* object = FindRegisteredObject(*it))
                DestroyObject(object);
        SetGfxDevice(&m_Device);
        SetRealGfxDevice(&m_Device);
        RendererTest::TearDown();
    }
    Sprite& MakeSprite(float width, float height, const Vector2f& pivot = Vector2f(0.5f, 0.5f))
    {
        Texture2D* texture = NewObject<Texture2D>(kMemTexture);
        m_Assets.push_back(texture->GetInstanceID());
        texture->ResetToDefaults();
        EXPECT_TRUE(texture->InitStorage(int(width), int(height), kTexFormatRGBA32, 0, 1, 1));
        Sprite* sprite = Sprite::CreateSprite(texture, Rectf(0, 0, width, height), pivot, 100.0f, 0, 0, Vector4f(0, 0, 0, 0), false);
        m_Assets.push_back(sprite->GetInstanceID());
        return *sprite;
    }
    SpriteRenderer& MakeRenderer(Sprite& sprite)
    {
        SpriteRenderer& renderer = MakeSpriteRenderer();
        renderer.SetSprite(sprite.GetInstanceID());
        return renderer;
    }
    uint32_t Fill(SpriteRenderer& renderer, uint32_t index)
    {
        const uint32_t filled = renderer.FillRenderNode(m_Queue, FillContext(index));
        if (filled != ~0u)
            m_Queue.nodes[filled].worldMatrix = Matrix4x4f::identity;
        return filled;
    }
    const SpriteRenderNodeData& DataOf(uint32_t index) const { return *static_cast<const SpriteRenderNodeData*>(m_Queue.nodes[index].drawData); }
    size_t Draws() const { return device.TraceOf({"DrawBuffers"}).size(); }

    PropertyDevice device;
    std::vector<InstanceID> m_Assets;
};

TEST_F(SpriteDrawTest, NodesKeepDrawingASpriteDestroyedAfterPreparation)
{
    Sprite& sprite = MakeSprite(100, 50);
    SpriteRenderer& renderer = MakeRenderer(sprite);
    renderer.SetColor(ColorRGBAf(1, 0, 0, 1));
    ASSERT_EQ(Fill(renderer, 0), 0u);
    SharedMeshGeometry* mesh = DataOf(0).mesh;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh, sprite.GetSpriteRenderData().GetMesh());
    EXPECT_EQ(mesh->GetRefCount(), 2); // the sprite's and the node's
    EXPECT_EQ(m_Queue.nodes[0].meshDataWord, sprite.GetSpriteID());
    EXPECT_EQ(m_Queue.nodes[0].callbackKind[0], kSpriteNodeListCallbackKind);

    DestroyObject(&sprite);
    EXPECT_EQ(mesh->GetRefCount(), 1);
    device.ClearTrace();
    m_Queue.nodes[0].drawCallback(m_Queue, 0, 0x19, 0);
    EXPECT_EQ(Draws(), 1u);
    // Colour and flips went into the vertices.
    ASSERT_EQ(device.flips.size(), 1u);
    EXPECT_EQ(device.flips[0], Vector4f(1, 1, 0, 0));
    EXPECT_EQ(device.colors[0], Vector4f(1, 1, 1, 1));
}

TEST_F(SpriteDrawTest, APassReadingNormalsAndTangentsGetsTheSpritesConstantOnes)
{
    Sprite& sprite = MakeSprite(100, 50);
    SpriteRenderer& renderer = MakeRenderer(sprite);
    ASSERT_EQ(Fill(renderer, 0), 0u);
    const uint32_t plain = (1u << kMeshChannelPosition) | (1u << kMeshChannelColor) | (1u << kMeshChannelUV0);
    struct Case
    {
        uint32_t channels;
        int stride;
        int normalOffset, tangentOffset, colorOffset, uvOffset;
    };
    const Case cases[] = {
        {plain, 24, -1, -1, 12, 16},
        {plain | (1u << kMeshChannelNormal), 36, 12, -1, 24, 28},
        {plain | (1u << kMeshChannelNormal) | (1u << kMeshChannelTangent), 52, 12, 24, 40, 44},
    };
    for (const Case& c : cases)
    {
        device.ClearTrace();
        m_Queue.nodes[0].drawCallback(m_Queue, 0, c.channels, 0);
        ASSERT_EQ(Draws(), 1u) << c.channels;
        EXPECT_EQ(device.lastStride, c.stride) << c.channels;
        const auto offsetOf = [&](int channel) {
            const auto& entry = device.lastLayout.channels[channel];
            return entry.dimension == 0 ? -1 : int(entry.offset);
        };
        EXPECT_EQ(offsetOf(kMeshChannelNormal), c.normalOffset) << c.channels;
        EXPECT_EQ(offsetOf(kMeshChannelTangent), c.tangentOffset) << c.channels;
        EXPECT_EQ(offsetOf(kMeshChannelColor), c.colorOffset) << c.channels;
        EXPECT_EQ(offsetOf(kMeshChannelUV0), c.uvOffset) << c.channels;
    }
}

TEST_F(SpriteDrawTest, TheSingleDrawWritesTheMeshsTangentsAndThePassesConstantsInTheSpritesSpace)
{
    Sprite& sprite = MakeSprite(100, 50);
    SharedMeshGeometry& mesh = *sprite.GetSpriteRenderData().GetMesh();
    const uint32_t vertexCount = mesh.m_VertexData.GetVertexCount();
    ASSERT_EQ(vertexCount, 4u);
    SpriteRenderer& renderer = MakeRenderer(sprite);
    renderer.SetColor(ColorRGBAf(1, 0, 0, 1));
    renderer.SetFlip(true, false);
    ASSERT_EQ(Fill(renderer, 0), 0u);
    // Drawn under a moved node: the device holds its matrix, the vertices stay as the mesh has them.
    m_Queue.nodes[0].worldMatrix.SetTranslate(Vector3f(5, 6, 7));
    uint32_t stride = 0;
    const auto* positions = reinterpret_cast<const float*>(mesh.m_VertexData.GetChannelData(kMeshChannelPosition, 0, stride));
    const auto* uvs = reinterpret_cast<const float*>(mesh.m_VertexData.GetChannelData(kMeshChannelUV0, 0, stride));
    const std::vector<float> meshPositions(positions, positions + 3), meshUV(uvs, uvs + 2);
    const uint32_t red = 0xFF0000FFu; // r, g, b, a bytes in memory order

    // A pass reading normals but not colours: position mirrored in x, constant normal, UV.
    device.ClearTrace();
    m_Queue.nodes[0].drawCallback(m_Queue, 0, (1u << kMeshChannelPosition) | (1u << kMeshChannelNormal) | (1u << kMeshChannelUV0), 0);
    ASSERT_EQ(Draws(), 1u);
    ASSERT_EQ(device.vertexWords.size(), size_t(vertexCount) * 8);
    EXPECT_EQ(device.lastLayout.channels[kMeshChannelColor].dimension, 0);
    EXPECT_EQ(std::vector<float>(device.vertexWords.begin(), device.vertexWords.begin() + 8),
              (std::vector<float>{-meshPositions[0], meshPositions[1], meshPositions[2], 0, 0, -1, meshUV[0], meshUV[1]}));

    // A mesh carrying tangents: they are copied as stored, the colour follows them.
    mesh.m_VertexData.Resize(vertexCount, 1u << kMeshChannelTangent, 0, mesh.m_VertexData.GetChannelOrder(), kDefaultVertexChannelFormats);
    auto* tangents = reinterpret_cast<float*>(mesh.m_VertexData.GetChannelData(kMeshChannelTangent, 0, stride));
    ASSERT_NE(tangents, nullptr);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        float* tangent = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(tangents) + v * stride);
        tangent[0] = 0, tangent[1] = 1, tangent[2] = 0, tangent[3] = -1;
    }
    device.ClearTrace();
    m_Queue.nodes[0].drawCallback(m_Queue, 0, (1u << kMeshChannelPosition) | (1u << kMeshChannelColor) | (1u << kMeshChannelUV0), 0);
    ASSERT_EQ(Draws(), 1u);
    ASSERT_EQ(device.vertexWords.size(), size_t(vertexCount) * 10);
    EXPECT_EQ(device.lastLayout.channels[kMeshChannelTangent].offset, 12);
    EXPECT_EQ(device.lastLayout.channels[kMeshChannelColor].offset, 28);
    const float* vertex = device.vertexWords.data();
    EXPECT_EQ(std::vector<float>(vertex + 3, vertex + 7), (std::vector<float>{0, 1, 0, -1}));
    uint32_t color = 0;
    std::memcpy(&color, vertex + 7, 4);
    EXPECT_EQ(color, red);
    EXPECT_EQ(std::vector<float>(vertex + 8, vertex + 10), meshUV);
}

TEST_F(SpriteDrawTest, DeformedSpritesDrawTheirBuffersWithColourAndFlipProperties)
{
    Sprite& sprite = MakeSprite(100, 50);
    SpriteRenderer& renderer = MakeRenderer(sprite);
    GfxBufferDesc desc;
    desc.size = 256;
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* deform = device.CreateBuffer(desc);
    renderer.SetDeformBuffer(deform);
    renderer.SetFlip(true, false);
    renderer.SetColor(ColorRGBAf(1, 0, 0, 1));
    ASSERT_EQ(Fill(renderer, 0), 0u);
    const RenderNode& node = m_Queue.nodes[0];
    EXPECT_EQ(node.drawCallback, &DrawSpriteRenderNodeDeformed);
    EXPECT_EQ(node.drawBatchCallback, nullptr);
    EXPECT_EQ(node.callbackKind[0], 0u);
    device.ClearTrace();
    node.drawCallback(m_Queue, 0, 0x11, 0);
    ASSERT_EQ(Draws(), 1u);
    const std::string draw = device.TraceOf({"DrawBuffers"})[0];
    EXPECT_NE(draw.find("indices 6"), std::string::npos) << draw;
    ASSERT_EQ(device.flips.size(), 1u);
    EXPECT_EQ(device.flips[0], Vector4f(-1, 1, 0, 0));
    EXPECT_EQ(device.colors[0], Vector4f(1, 0, 0, 1));
    // Its buffers as instancing reads them: the deformation buffer is not one of them.
    SpriteDrawBuffers buffers;
    ASSERT_TRUE(GetSpriteDrawBuffers(DataOf(0), 0x11, buffers));
    EXPECT_NE(buffers.streams[0], deform);
    EXPECT_EQ(buffers.range.indexCount, 6u);
    // A pass that reads normals gets them from the device's default stream, bound after the sprite's.
    SpriteDrawBuffers lit;
    ASSERT_TRUE(GetSpriteDrawBuffers(DataOf(0), 0x13, lit));
    ASSERT_EQ(lit.streamCount, buffers.streamCount + 1);
    EXPECT_EQ(lit.streams[buffers.streamCount], device.GetDefaultVertexBuffer(0, int(DataOf(0).mesh->GetVertexCount())));
    EXPECT_NE(lit.declaration, buffers.declaration);
    m_Queue.Clear();
    device.DeleteBuffer(deform);
}

TEST_F(SpriteDrawTest, ListsBatchRunsOfOneMaskAndDrawOthersAlone)
{
    Sprite& quad = MakeSprite(100, 50);
    Sprite& big = MakeSprite(100, 50);
    big.GetSpriteRenderData().SetVertexCount(301);
    big.GetSpriteRenderData().GetMesh()->m_SubMeshes[0].vertexCount = 301;
    const int32_t masks[4] = {0, 0, 1, 0};
    for (uint32_t i = 0; i < 4; ++i)
    {
        SpriteRenderer& renderer = MakeRenderer(i == 3 ? big : quad);
        renderer.SetMaskInteraction(masks[i]);
        ASSERT_EQ(Fill(renderer, i), i);
    }
    const uint32_t order[4] = {0, 1, 2, 3};
    device.ClearTrace();
    const SpriteNodeListDrawCallback drawList = GetSpriteNodeListDraw(m_Queue.nodes[0]);
    ASSERT_EQ(drawList, &DrawSpriteRenderNodeList);
    drawList(m_Queue, order, 4, (1u << kMeshChannelPosition) | (1u << kMeshChannelUV0), true);
    // Quads 0 and 1 in one batch, quad 2 (mask 1) in a second with its stencil state, the
    // 301-vertex sprite alone.
    const std::vector<std::string> draws = device.TraceOf({"DrawBuffers"});
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_NE(draws[0].find("indices 12"), std::string::npos) << draws[0];
    EXPECT_NE(draws[1].find("indices 6"), std::string::npos) << draws[1];
    EXPECT_EQ(device.TraceOf({"SetStencilState"}).size(), 1u);

    // Without dynamic batching every sprite is drawn alone.
    device.ClearTrace();
    drawList(m_Queue, order, 4, (1u << kMeshChannelPosition) | (1u << kMeshChannelUV0), false);
    const std::vector<std::string> alone = device.TraceOf({"DrawBuffers"});
    ASSERT_EQ(alone.size(), 4u);
    for (const std::string& draw : alone)
    {
        EXPECT_NE(draw.find("indices 6"), std::string::npos) << draw;
    }
}

TEST_F(SpriteDrawTest, IncompleteSpriteMeshesWarnAtPreparation)
{
    Sprite& sprite = MakeSprite(100, 50);
    SpriteRenderer& renderer = MakeRenderer(sprite);
    sprite.GetSpriteRenderData().AcquireUniqueSharedMeshData()->m_SubMeshes.push_back(SubMesh());
    SharedGfxData::Release(sprite.GetSpriteRenderData().GetMesh());
    LogCapture log;
    EXPECT_EQ(Fill(renderer, 0), ~0u);
    EXPECT_TRUE(log.HasMessage("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite."));
}

TEST_F(SpriteDrawTest, SlicedAndTiledRenderersDrawTheirOwnMesh)
{
    Sprite& sprite = MakeSprite(100, 100);
    SpriteRenderer& renderer = MakeRenderer(sprite);
    struct Case
    {
        int32_t mode;
        Vector2f size;
        uint32_t vertices;
        const char* message;
    } cases[] = {
        {kSpriteDrawModeSliced, Vector2f(3, 2), 4, nullptr},  // no borders: one cell
        {kSpriteDrawModeTiled, Vector2f(2, 1), 8, nullptr},   // two tiles
        {kSpriteDrawModeTiled, Vector2f(1000, 1000), 4,
         "Cannot generate 9 slice most likely because the size is too big. Requires 4000000 vertices and 6000000 indices"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        renderer.SetDrawMode(c.mode);
        renderer.SetSize(c.size);
        ASSERT_EQ(Fill(renderer, 0), 0u);
        const SharedMeshGeometry* mesh = DataOf(0).mesh;
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh, renderer.GetSlicedMesh()->GetMesh());
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices);
        EXPECT_NE(DataOf(0).gpuData->GetIndexBuffer(), nullptr);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.HasMessage(c.message));
        }
        ClearQueue();
    }
}

TEST_F(SpriteDrawTest, PivotSortPointKeepsTheBoxAroundTheFlippedPivot)
{
    Sprite& sprite = MakeSprite(200, 100, Vector2f(0, 0));
    SpriteRenderer& renderer = MakeRenderer(sprite);
    renderer.SetSpriteSortPoint(1);
    renderer.SetFlip(true, false);
    renderer.SetDrawMode(kSpriteDrawModeSliced);
    renderer.SetSize(Vector2f(2, 1));
    // Flipped, pivot x counts as 1: the local box -2..0 is centred on the pivot at 0.
    AABB bounds = renderer.CalculateSpriteNodeBounds();
    EXPECT_FLOAT_EQ(bounds.GetCenter().x, 0.0f);
    EXPECT_FLOAT_EQ(bounds.GetExtent().x, 1.0f);
    renderer.SetDrawMode(kSpriteDrawModeSimple);
    bounds = renderer.CalculateSpriteNodeBounds();
    EXPECT_FLOAT_EQ(bounds.GetExtent().x, 2.0f);
    EXPECT_FLOAT_EQ(bounds.GetExtent().y, 1.0f);
}

TEST_F(SpriteDrawTest, ASpriteWhoseTextureIsGoneGetsNoNodeUnlessItMayDrawWithoutOne)
{
    Sprite& sprite = MakeSprite(100, 50);
    SpriteRenderer& renderer = MakeRenderer(sprite);
    DestroyObject(FindRegisteredObject(m_Assets[0]));
    SceneNode entry;
    entry.renderer = &renderer;
    m_Queue.nodes.resize_initialized(1);
    RendererQueueFillContext context;
    context.queue = &m_Queue;
    context.allocator = &m_Buffer;
    uint32_t consumed = 0;
    EXPECT_EQ(SpriteRenderer::PrepareSpriteRenderNodes(context, &entry, 1, consumed, 0), 0u);
    EXPECT_EQ(consumed, 1u);
    EXPECT_EQ(Fill(renderer, 0), ~0u);

    sprite.GetSpriteRenderData().settingsRaw |= kSpritePreparableWithoutTexture;
    EXPECT_EQ(SpriteRenderer::PrepareSpriteRenderNodes(context, &entry, 1, consumed, 0), 1u);
}

TEST_F(SpriteDrawTest, QueueFilledNodesTakeNoProbesAndExtraMaterialsWarnAtEveryFill)
{
    Sprite& sprite = MakeSprite(100, 50);
    sprite.PrepareRenderData();
    SpriteRenderer& renderer = MakeRenderer(sprite);
    renderer.GetRenderDataInternal().rendererData.m_RendererFlags |= (1u << 13) | (1u << 15); // reflection and light probes asked for
    SceneNode entry;
    entry.renderer = &renderer;
    m_Queue.nodes.resize_initialized(1);
    dynamic_array<Renderer*> fallback(kMemTempAlloc);
    RendererQueueFillContext context;
    context.queue = &m_Queue;
    context.allocator = &m_Buffer;
    context.mainThreadFallback = &fallback;
    uint32_t consumed = 0;
    ASSERT_EQ(SpriteRenderer::PrepareSpriteRenderNodes(context, &entry, 1, consumed, 0), 1u);
    EXPECT_EQ(m_Queue.nodes[0].rendererData.m_RendererFlags & (0x1Fu << 13), 0u);
    EXPECT_EQ(m_Queue.nodes[0].lightProbeReference, -1);
    EXPECT_EQ(m_Queue.nodes[0].reflectionProbeIndex, -1);

    renderer.SetMaterialCount(2);
    LogCapture log;
    // The job form leaves the warning to the main thread's pass, which draws nothing.
    EXPECT_EQ(SpriteRenderer::PrepareSpriteRenderNodesThreaded(context, &entry, 1, consumed, 0), 0u);
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(SpriteRenderer::PrepareSpriteRenderNodes(context, &entry, 1, consumed, 0), 0u);
    EXPECT_EQ(SpriteRenderer::PrepareSpriteRenderNodes(context, &entry, 1, consumed, 0), 0u);
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(SpriteDrawTest, JobFillDefersRenderersWhoseDataIsNotReady)
{
    Sprite& ready = MakeSprite(100, 50);
    Sprite& stale = MakeSprite(100, 50);
    ready.PrepareRenderData();
    SpriteRenderer& first = MakeRenderer(ready);
    SpriteRenderer& second = MakeRenderer(stale);
    stale.SetRenderDataDirty();
    SceneNode entries[2];
    entries[0].renderer = &first;
    entries[1].renderer = &second;
    m_Queue.nodes.resize_initialized(2);
    dynamic_array<Renderer*> fallback(kMemTempAlloc);
    RendererQueueFillContext context;
    context.queue = &m_Queue;
    context.allocator = &m_Buffer;
    context.mainThreadFallback = &fallback;
    uint32_t consumed = 0;
    EXPECT_EQ(SpriteRenderer::PrepareSpriteRenderNodesThreaded(context, entries, 2, consumed, 0), 1u);
    EXPECT_EQ(consumed, 2u);
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0], &second);
    EXPECT_EQ(DataOf(0).mesh, ready.GetSpriteRenderData().GetMesh());
    // The main-thread pass prepares it.
    EXPECT_EQ(SpriteRenderer::PrepareSpriteRenderNodes(context, entries + 1, 1, consumed, 1), 2u);
    EXPECT_TRUE(stale.IsRenderDataReady());
}
} // namespace
