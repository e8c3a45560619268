#include <cmath>
#include <cstring>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/sprites/BatchAllocator.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/render/sprites/SpriteColliderOutline.h"
#include "engine/core/geometry/Polygon2D.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/sprites/SpriteOutline.h"
#include "engine/render/tests/RenderTestSupport.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/textures/Texture2D.h"
#include "gtest/gtest.h"

namespace
{
class SpriteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The whole destroy sequence: a GameObject's renderer leaves the renderer scene.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindRegisteredObject(*it))
                DestroyObjectHighLevel(object);
        // After the objects whose jobs ran in them, also when the test stopped early.
        if (m_OwnQueues)
            ShutdownJobQueues();
        SetGfxDevice(m_Previous);
    }
    // Job queues for a test whose objects schedule jobs, unless the run has them already.
    void UseJobQueues()
    {
        if (GetJobQueue() != nullptr)
            return;
        InitializeSynchronousJobQueues();
        m_OwnQueues = true;
    }
    template<class T>
    T& Track(T* object)
    {
        m_Objects.push_back(object->GetInstanceID());
        return *object;
    }
    // Opaque where filled says so; everything else transparent.
    Texture2D& MakeTexture(int width, int height, bool opaque = true, bool readable = true)
    {
        Texture2D& texture = Track(NewObject<Texture2D>(kMemTexture));
        texture.ResetToDefaults();
        EXPECT_TRUE(texture.InitStorage(width, height, kTexFormatRGBA32, 0, 1, 1));
        std::vector<ColorRGBA32> pixels(size_t(width) * height, ColorRGBA32(255, 255, 255, opaque ? 255 : 0));
        texture.SetPixels32(0, pixels.data(), int64_t(pixels.size()));
        texture.SetIsReadable(readable);
        return texture;
    }
    Sprite& MakeSprite(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float ppu = 100.0f, int32_t meshType = 0)
    {
        Sprite* sprite = Sprite::CreateSprite(texture, rect, pivot, ppu, 0, meshType, Vector4f(0, 0, 0, 0), false);
        return Track(sprite);
    }
    static std::vector<Vector3f> Positions(const SpriteRenderData& rd)
    {
        uint32_t stride = 0;
        const uint8_t* data = rd.GetMesh()->m_VertexData.GetChannelData(kMeshChannelPosition, 0, stride);
        std::vector<Vector3f> out(rd.GetMesh()->GetVertexCount());
        for (size_t i = 0; i < out.size(); ++i)
            std::memcpy(&out[i], data + i * stride, sizeof(Vector3f));
        return out;
    }
    static std::vector<Vector2f> UVs(const SpriteRenderData& rd)
    {
        uint32_t stride = 0;
        const uint8_t* data = rd.GetMesh()->m_VertexData.GetChannelData(kMeshChannelUV0, 0, stride);
        std::vector<Vector2f> out(rd.GetMesh()->GetVertexCount());
        for (size_t i = 0; i < out.size(); ++i)
            std::memcpy(&out[i], data + i * stride, sizeof(Vector2f));
        return out;
    }
    static std::vector<uint16_t> Indices(const SpriteRenderData& rd)
    {
        const auto& bytes = rd.GetMesh()->m_IndexBuffer;
        std::vector<uint16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return out;
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::vector<InstanceID> m_Objects;
    bool m_OwnQueues = false;
};

// Render data as older versions stored it: version 1 with "SpriteVertex" records, version 2 with
// the skin beside the mesh. Fields left out keep their defaults on reading.
struct OldSpriteVertexFixture
{
    Vector3f pos;
    Vector2f uv;
    static const char* GetTypeString() { return "SpriteVertex"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};

struct OldRenderDataFixture
{
    int32_t version = 1;
    dynamic_array<OldSpriteVertexFixture> vertices{kMemTempAlloc};
    dynamic_array<uint16_t> indices{kMemTempAlloc};
    SharedMeshGeometry* mesh = nullptr;   // version 2: the mesh fields come from it
    dynamic_array<StoredBoneWeights4> skin{kMemTempAlloc};
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        if (version == 1)
        {
            TransferArray(transfer, vertices, "vertices", 20);
            TransferArray(transfer, indices, "indices", 2);
            return;
        }
        TransferArrayElementByElement(transfer, mesh->m_SubMeshes, "m_SubMeshes", 48, kSpriteMeshFieldMetaFlags | kMetaAlign);
        TransferArray(transfer, mesh->m_IndexBuffer, "m_IndexBuffer", 1, kSpriteMeshFieldMetaFlags | kMetaAlign);
        transfer.Transfer(mesh->m_VertexData, "m_VertexData", kSpriteMeshFieldMetaFlags);
        TransferArray(transfer, mesh->m_BindPoses, "m_Bindpose", 64, kSpriteMeshFieldMetaFlags | kMetaAlign);
        transfer.Align();
        TransferArray(transfer, skin, "m_SourceSkin", 32);
    }
};

void ReadOldRenderData(SpriteRenderData& rd, OldRenderDataFixture& fixture)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, &fixture, sizeof(fixture));
        build.BeginTransfer("Base", "SpriteRenderData", &fixture, 0);
        fixture.Transfer(build);
        build.EndTransfer();
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer write(0);
        write.GetWriter().Init(&sink);
        fixture.Transfer(write);
        write.GetWriter().Finish();
    }
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer read(0, kMemTempAlloc);
    read.Setup(tree.Root(), &source, 0, bytes.size());
    read.BeginTransfer("Base", "SpriteRenderData", nullptr, false);
    rd.Transfer(read);
    read.EndTransfer();
    read.GetReader().End();
}

class RecordingUser : public SpriteUser
{
public:
    RecordingUser(std::vector<int>& log, int id) : log(log), id(id) {}
    void OnSpriteDestroyed() override { log.push_back(id); }
    void OnSpriteRenderDataChanged() override { log.push_back(100 + id); }
    std::vector<int>& log;
    int id;
};

TEST_F(SpriteTest, QuadMeshPositionsIndicesAndUVs)
{
    Texture2D& texture = MakeTexture(200, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(10, 20, 100, 50), Vector2f(0.5f, 0.5f));
    SpriteRenderData& rd = sprite.GetSpriteRenderData();
    const std::vector<Vector3f> positions = Positions(rd);
    ASSERT_EQ(positions.size(), 4u);
    const float expected[4][2] = {{-0.5f, 0.25f}, {0.5f, 0.25f}, {-0.5f, -0.25f}, {0.5f, -0.25f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(positions[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(positions[i].y, expected[i][1]);
    }
    EXPECT_EQ(Indices(rd), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(rd.uvTransform, Vector4f(100, 60, 100, 45));
    ASSERT_EQ(rd.GetMesh()->m_SubMeshes.size(), 1u);
    EXPECT_EQ(rd.GetMesh()->m_SubMeshes[0].indexCount, 6u);

    ASSERT_TRUE(sprite.PrepareRenderingData(true));
    EXPECT_TRUE(sprite.IsRenderDataReady());
    EXPECT_FLOAT_EQ(UVs(rd)[0].x, 0.05f);
    EXPECT_FLOAT_EQ(UVs(rd)[0].y, 0.7f);
    EXPECT_NE(rd.GetGPUData()->GetIndexBuffer(), nullptr);
    EXPECT_NE(rd.GetGPUData()->GetVertexBuffer(0).buffer, nullptr);

    // Packing rotation 1: the sprite's left edge maps to the texture rectangle's right edge.
    rd.settingsRaw |= 1u << kSpritePackingRotationShift;
    rd.GenerateUVs(true, Vector2f(0.5f, 0.5f), sprite.GetRect());
    EXPECT_FLOAT_EQ(UVs(rd)[0].x, 110.0f / 200.0f);
    EXPECT_FLOAT_EQ(UVs(rd)[1].x, 10.0f / 200.0f);
}

TEST_F(SpriteTest, FinalUVsStayUnlessForced)
{
    Texture2D& texture = MakeTexture(200, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(10, 20, 100, 50), Vector2f(0.5f, 0.5f));
    SpriteRenderData& rd = sprite.GetSpriteRenderData();
    rd.settingsRaw |= kSpriteUVsFinal;
    rd.SetDirty();
    rd.GenerateUVs(false, sprite.GetPivot(), sprite.GetRect());
    EXPECT_EQ(UVs(rd)[0], Vector2f(0, 0));
    EXPECT_TRUE(rd.uvsDirty);
    rd.GenerateUVs(true, sprite.GetPivot(), sprite.GetRect());
    EXPECT_FLOAT_EQ(UVs(rd)[0].x, 0.05f);
    EXPECT_EQ(rd.settingsRaw & kSpriteUVsFinal, 0u);

    // Without a texture nothing changes and preparing fails unless bit 8 allows it.
    Sprite& bare = MakeSprite(nullptr, Rectf(0, 0, 10, 10), Vector2f(0.5f, 0.5f));
    EXPECT_FALSE(bare.PrepareRenderingData(true));
    bare.GetSpriteRenderData().settingsRaw |= kSpritePreparableWithoutTexture;
    EXPECT_TRUE(bare.PrepareRenderingData(true));
}

TEST_F(SpriteTest, BoundsFollowPivotFlipAndSymmetry)
{
    Sprite& sprite = MakeSprite(nullptr, Rectf(0, 0, 200, 100), Vector2f(0, 0));
    struct Case
    {
        bool flipX, symmetric;
        float x0, x1, y0, y1;
    } cases[] = {{false, false, 0, 2, 0, 1}, {true, false, -2, 0, 0, 1}, {false, true, -2, 2, -1, 1}};
    for (const Case& c : cases)
    {
        AABB box = sprite.GetBounds(c.flipX, false, c.symmetric);
        EXPECT_FLOAT_EQ(box.CalculateMin().x, c.x0);
        EXPECT_FLOAT_EQ(box.CalculateMax().x, c.x1);
        EXPECT_FLOAT_EQ(box.CalculateMin().y, c.y0);
        EXPECT_FLOAT_EQ(box.CalculateMax().y, c.y1);
        EXPECT_FLOAT_EQ(box.CalculateMin().z, -0.1f);
        EXPECT_FLOAT_EQ(box.CalculateMax().z, 0.1f);
    }
}

TEST_F(SpriteTest, TightMeshRulesAndFallbacks)
{
    // Under 32 pixels: the quad, but bit 6 is kept.
    Texture2D& texture = MakeTexture(64, 64);
    Sprite& small = MakeSprite(&texture, Rectf(0, 0, 16, 64), Vector2f(0.5f, 0.5f), 100.0f, 1);
    EXPECT_EQ(small.GetSpriteRenderData().GetMesh()->GetVertexCount(), 4u);
    EXPECT_NE(small.GetSpriteRenderData().settingsRaw & kSpriteMeshTight, 0u);

    // An opaque 64x64 traces to a mesh whose indices are the tessellation's, reversed.
    Sprite& tight = MakeSprite(&texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100.0f, 1);
    const SpriteRenderData& rd = tight.GetSpriteRenderData();
    EXPECT_NE(rd.settingsRaw & kSpriteMeshTight, 0u);
    EXPECT_GE(rd.GetMesh()->GetIndexCount(), 6u);
    for (const Vector3f& p : Positions(rd))
    {
        EXPECT_GE(p.x, -0.32f - 1e-5f);
        EXPECT_LE(p.x, 0.32f + 1e-5f);
    }

    // Fully transparent pixels: no paths and the quad.
    Texture2D& clear = MakeTexture(64, 64, false);
    Sprite& empty = MakeSprite(&clear, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100.0f, 1);
    EXPECT_EQ(empty.GetSpriteRenderData().GetMesh()->GetVertexCount(), 4u);
    SpritePhysicsShape shapes(kMemTempAlloc);
    empty.GeneratePhysicsShape(0, true, shapes, 0, 0.25f);
    EXPECT_TRUE(shapes.empty());
}

TEST_F(SpriteTest, UnreadableTextureLogsAndGetsTheQuad)
{
    Texture2D& texture = MakeTexture(64, 64, true, true);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100.0f, 0);
    texture.Apply(false, true); // drops the CPU copy
    LogCapture log;
    Rectf covered;
    sprite.GetSpriteRenderData().GenerateTightMesh(sprite.GetRect(), sprite.GetOffset(), 0, covered, false, nullptr, 100.0f, 0.25f);
    EXPECT_TRUE(log.HasMessage("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?"));
    EXPECT_EQ(sprite.GetSpriteRenderData().GetMesh()->GetVertexCount(), 4u);
}

TEST_F(SpriteTest, OutlineParametersAndPixelBounds)
{
    EXPECT_EQ(ClampOutlineExtrude(0), 1);
    EXPECT_EQ(ClampOutlineExtrude(40), 32);
    EXPECT_FLOAT_EQ(OutlineSimplification(0.25f), 0.75f);
    EXPECT_FLOAT_EQ(OutlineSimplification(-1.0f), -1.0f);

    SpritePixelBounds b;
    EXPECT_TRUE(GetSpritePixelBounds(64, 64, Rectf(0.5f, 0, 64, 10), b));
    EXPECT_EQ(b.x1, 64); // 65 is clamped
    // Script rectangles: empty, inverted (also far past what an int holds), starting past the
    // texture, more than a pixel outside.
    for (const Rectf& bad : {Rectf(0, 0, 0, 10), Rectf(0, 0, 10, -5), Rectf(0, 0, -2.6e33f, 4), Rectf(64, 0, 1, 1), Rectf(0, 64, 1, 1),
                             Rectf(-1, 0, 4, 4), Rectf(0, 0, 66, 4)})
        EXPECT_FALSE(GetSpritePixelBounds(64, 64, bad, b));
}

// What a 2D collider's smart reset reads of the sprite renderer beside it.
TEST_F(SpriteTest, CollidersReadTheShownSpritesOutlineAndTheRenderersTiling)
{
    UseJobQueues(); // a sliced renderer builds its mesh in a job
    GameObject& object = *CreateGameObject("Shown", {"Transform", "SpriteRenderer"});
    m_Objects.push_back(object.GetInstanceID());
    SpriteRenderer& renderer = *object.QueryComponent<SpriteRenderer>();
    Polygon2D paths;
    EXPECT_FALSE(QueryColliderSpritePaths(object, paths)) << "no sprite shown";

    Texture2D& texture = MakeTexture(64, 32);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f));
    renderer.SetSprite(sprite.GetInstanceID());
    renderer.SetDrawMode(2);
    renderer.SetSize(Vector2f(3.0f, 1.0f));
    renderer.SetTileMode(1, 0.25f);
    ASSERT_TRUE(QueryColliderSpritePaths(object, paths));
    ASSERT_EQ(paths.GetPathCount(), 1u) << "the opaque rectangle traced from the texture";
    for (const Vector2f& point : paths.GetPath(0))
        EXPECT_TRUE(std::fabs(point.x) <= 0.33f && std::fabs(point.y) <= 0.17f) << point.x << ", " << point.y;

    SpriteTilingProperty tiling;
    ASSERT_TRUE(QueryColliderTilingProperty(object, tiling));
    EXPECT_EQ(tiling.drawMode, 2);
    EXPECT_EQ(tiling.oldSize, Vector2f(0.64f, 0.32f));
    EXPECT_EQ(tiling.newSize, Vector2f(3.0f, 1.0f));
    EXPECT_TRUE(tiling.adaptiveTiling);
    EXPECT_FLOAT_EQ(tiling.adaptiveTilingThreshold, 0.25f);
    renderer.SetSprite(0);
}

TEST_F(SpriteTest, OutlineFromTriangles)
{
    const Vector3f quad[4] = {{0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}};
    const uint16_t one[6] = {0, 1, 2, 2, 1, 3};
    dynamic_array<Vector2f> path(kMemTempAlloc);
    BuildOutlineFromTriangles(one, 6, quad, sizeof(Vector3f), 4, path);
    ASSERT_EQ(path.size(), 4u);
    for (size_t i = 0; i < 4; ++i) // consecutive points are quad edges, never the diagonal
    {
        const Vector2f a = path[i], b = path[(i + 1) % 4];
        EXPECT_FLOAT_EQ(std::fabs(a.x - b.x) + std::fabs(a.y - b.y), 1.0f);
    }

    const Vector3f two[8] = {{0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}, {5, 1, 0}, {6, 1, 0}, {5, 0, 0}, {6, 0, 0}};
    const uint16_t both[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    BuildOutlineFromTriangles(both, 12, two, sizeof(Vector3f), 8, path);
    EXPECT_EQ(path.size(), 8u);
    // An index past the vertices is dropped, not read.
    const uint16_t stray[3] = {0, 1, 900};
    BuildOutlineFromTriangles(stray, 3, quad, sizeof(Vector3f), 4, path);
    EXPECT_EQ(path.size(), 2u);
}

TEST_F(SpriteTest, UsersHearOfDestructionOnceInLinkOrder)
{
    std::vector<int> log;
    RecordingUser a(log, 1), b(log, 2), c(log, 3);
    Sprite* sprite = Sprite::CreateSprite(nullptr, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(0, 0, 0, 0), false);
    sprite->AddUser(b);
    sprite->AddUser(a);
    sprite->AddUser(c);
    sprite->AddUser(a); // already linked: keeps its place
    sprite->NotifyRenderDataChanged();
    DestroyObject(sprite);
    EXPECT_EQ(log, (std::vector<int>{102, 101, 103, 2, 1, 3}));
    EXPECT_EQ(a.GetOwner(), nullptr);
}

TEST_F(SpriteTest, SpriteIDsAreReused)
{
    Sprite* first = Sprite::CreateSprite(nullptr, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(0, 0, 0, 0), false);
    const uint32_t id = first->GetSpriteID();
    EXPECT_NE(id, 0u);
    DestroyObject(first);
    Sprite& second = MakeSprite(nullptr, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(second.GetSpriteID(), id);
}

TEST_F(SpriteTest, ReleasedRenderDataKeepsReadersDrawing)
{
    Texture2D& texture = MakeTexture(200, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(10, 20, 100, 50), Vector2f(0.5f, 0.5f));
    SpriteRenderData& rd = sprite.GetSpriteRenderData();
    sprite.PrepareRenderingData(true);
    MeshGPUData* held = rd.GetGPUData();
    held->AddRef();
    SharedMeshGeometry* mesh = rd.AcquireSharedMeshData();
    m_Device.ClearTrace();
    // A change while a reader holds both: the reader's copies stay as they were.
    rd.GenerateQuadMesh(Rectf(0, 0, 50, 50), Vector2f(0, 0), 100.0f);
    rd.ResetGfxData();
    EXPECT_NE(rd.GetMesh(), mesh);
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_NE(held->GetIndexBuffer(), nullptr);
    EXPECT_TRUE(m_Device.TraceOf({"DeleteBuffer"}).empty());
    SharedGfxData::Release(mesh);
    MeshGPUData::Release(held);
    EXPECT_FALSE(m_Device.TraceOf({"DeleteBuffer"}).empty());
}

TEST_F(SpriteTest, OldRenderDataLoadsThroughTypeTrees)
{
    // Version 1: four SpriteVertex records and six indices make one sub-mesh.
    OldRenderDataFixture v1;
    for (int i = 0; i < 4; ++i)
        v1.vertices.push_back(OldSpriteVertexFixture{Vector3f(float(i), float(-i), 0), Vector2f(0.25f * i, 1.0f - 0.25f * i)});
    for (uint16_t index : {0, 1, 2, 2, 1, 3})
        v1.indices.push_back(index);
    SpriteRenderData old;
    ReadOldRenderData(old, v1);
    ASSERT_EQ(old.GetMesh()->m_SubMeshes.size(), 1u);
    EXPECT_EQ(old.GetMesh()->m_SubMeshes[0].indexCount, 6u);
    EXPECT_EQ(old.GetMesh()->m_SubMeshes[0].vertexCount, 4u);
    EXPECT_EQ(Indices(old), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(Positions(old)[3], Vector3f(3, -3, 0));
    EXPECT_EQ(UVs(old)[3], Vector2f(0.75f, 0.25f));

    // Version 2: the stored skin is applied, an empty one removes the skin channels.
    Sprite& sprite = MakeSprite(nullptr, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f));
    OldRenderDataFixture v2;
    v2.version = 2;
    v2.mesh = sprite.GetSpriteRenderData().GetMesh();
    StoredBoneWeights4 weight;
    weight.value.weight[0] = 1.0f;
    weight.value.boneIndex[0] = 1;
    for (int i = 0; i < 4; ++i)
        v2.skin.push_back(weight);
    SpriteRenderData skinned;
    ReadOldRenderData(skinned, v2);
    EXPECT_EQ(skinned.GetMesh()->GetVertexCount(), 4u);
    EXPECT_TRUE(skinned.GetMesh()->m_VertexData.HasChannel(kMeshChannelBoneWeights));
    v2.skin.clear();
    ReadOldRenderData(skinned, v2);
    EXPECT_FALSE(skinned.GetMesh()->m_VertexData.HasChannel(kMeshChannelBoneWeights));
    EXPECT_EQ(skinned.GetMesh()->GetVertexCount(), 4u);
}

TEST_F(SpriteTest, ScriptAccessorsCopyTheMesh)
{
    Texture2D& texture = MakeTexture(200, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(10, 20, 100, 50), Vector2f(0.5f, 0.5f));
    SpriteRenderData& rd = sprite.GetSpriteRenderData();
    const dynamic_array<Vector2f> vertices = rd.GetVertices();
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[0], Vector2f(-0.5f, 0.25f));
    const dynamic_array<uint16_t> triangles = rd.GetTriangles();
    EXPECT_EQ(std::vector<uint16_t>(triangles.begin(), triangles.end()), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    // Stale UVs are regenerated before they are copied.
    uint32_t stride = 0;
    std::memset(rd.GetMesh()->m_VertexData.GetChannelData(kMeshChannelUV0, 0, stride), 0, sizeof(Vector2f));
    rd.uvsDirty = true;
    const dynamic_array<Vector2f> uvs = sprite.GetUVs();
    ASSERT_EQ(uvs.size(), 4u);
    EXPECT_FLOAT_EQ(uvs[0].x, 0.05f);
    EXPECT_FLOAT_EQ(uvs[0].y, 0.7f);
    SpriteRenderData empty;
    EXPECT_TRUE(empty.GetTriangles().empty());
    EXPECT_TRUE(empty.GetVertices().empty());
}

TEST_F(SpriteTest, SkinAddsAndRemovesChannels)
{
    Sprite& sprite = MakeSprite(nullptr, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f));
    SpriteRenderData& rd = sprite.GetSpriteRenderData();
    BoneWeights4 weights[4] = {};
    weights[2].weight[0] = 1.0f;
    weights[2].boneIndex[0] = 7;
    rd.SetSkin(weights, 4);
    const VertexData& data = rd.GetMesh()->m_VertexData;
    EXPECT_TRUE(data.HasChannel(kMeshChannelBoneIndices));
    EXPECT_NE(data.GetChannel(kMeshChannelBoneWeights).stream, data.GetChannel(kMeshChannelPosition).stream);
    EXPECT_FLOAT_EQ(Positions(rd)[3].x, 0.04f);
    rd.SetSkin(nullptr, 0);
    EXPECT_FALSE(rd.GetMesh()->m_VertexData.HasChannel(kMeshChannelBoneWeights));
    EXPECT_EQ(rd.GetMesh()->GetVertexCount(), 4u);
}

TEST_F(SpriteTest, StoredFormRoundTrips)
{
    Texture2D& texture = MakeTexture(200, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(10, 20, 100, 50), Vector2f(0.25f, 0.5f));
    sprite.SetName("Hero");
    sprite.GetAtlasTags().push_back(core::string("tag"));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(sprite, bytes, 0));
    Sprite& copy = Track(NewObject<Sprite>(kMemBaseObject));
    ASSERT_TRUE(ReadObjectFromBytes(copy, bytes, 0));
    EXPECT_EQ(copy.GetRect(), sprite.GetRect());
    EXPECT_EQ(copy.GetPivot(), sprite.GetPivot());
    EXPECT_EQ(copy.GetAtlasTags().size(), 1u);
    EXPECT_EQ(Indices(copy.GetSpriteRenderData()), Indices(sprite.GetSpriteRenderData()));
    EXPECT_EQ(Positions(copy.GetSpriteRenderData())[3].x, Positions(sprite.GetSpriteRenderData())[3].x);
    EXPECT_TRUE(copy.GetSpriteRenderData().uvsDirty);

    // Cut short anywhere: a clean failure, never a crash.
    for (size_t size = 0; size < bytes.size(); size += 7)
    {
        dynamic_array<uint8_t> cut(kMemTempAlloc);
        cut.assign(bytes.begin(), bytes.begin() + size);
        Sprite& partial = Track(NewObject<Sprite>(kMemBaseObject));
        LogCapture log;
        ReadObjectFromBytes(partial, cut, 0);
    }
}

TEST_F(SpriteTest, OnlyBinaryAndJsonReadsMarkTheRenderDataDirty)
{
    Texture2D& texture = MakeTexture(200, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(10, 20, 100, 50), Vector2f(0.5f, 0.5f));
    TypeTree tree;
    BuildRenderTypeTree(sprite, tree);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(sprite, bytes, 0));
    SpriteRenderData& rd = sprite.GetSpriteRenderData();
    struct Case { uint32_t flags; bool dirty; };
    for (const Case& c : {Case{0, false}, Case{0x4001, false}, Case{kTransferJsonSerialization, true}})
    {
        rd.uvsDirty = rd.gpuDirty = false;
        ReadRenderTypeTree(sprite, tree, bytes, c.flags);
        EXPECT_EQ(rd.uvsDirty, c.dirty) << c.flags;
        EXPECT_EQ(rd.gpuDirty, c.dirty) << c.flags;
    }
    rd.uvsDirty = rd.gpuDirty = false;
    ASSERT_TRUE(ReadObjectFromBytes(sprite, bytes, 0));
    EXPECT_TRUE(sprite.GetSpriteRenderData().uvsDirty && sprite.GetSpriteRenderData().gpuDirty);
}

TEST_F(SpriteTest, AtlasBindingCopiesTheMappingNotTheMesh)
{
    SpriteAtlas& atlas = Track(NewObject<SpriteAtlas>(kMemBaseObject));
    SpriteRenderDataKey key;
    key.first.data[0] = 42;
    key.second = 7;
    SpriteAtlasData first;
    first.textureRect = Rectf(1, 2, 3, 4);
    first.downscaleMultiplier = 0.5f;
    first.settingsRaw = kSpritePacked;
    SpriteAtlasData second = first;
    second.textureRect = Rectf(9, 9, 9, 9);
    EXPECT_TRUE(atlas.AddRenderData(key, first));
    EXPECT_FALSE(atlas.AddRenderData(key, second));

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(atlas, bytes, 0));
    SpriteAtlas& loaded = Track(NewObject<SpriteAtlas>(kMemBaseObject));
    ASSERT_TRUE(ReadObjectFromBytes(loaded, bytes, 0));
    ASSERT_EQ(loaded.GetRenderDataMap().size(), 1u);

    Sprite& sprite = MakeSprite(nullptr, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f));
    EXPECT_FALSE(loaded.CanBindTo(&sprite));
    EXPECT_FALSE(loaded.CanBindTo(nullptr));
    sprite.SetRenderDataKey(key);
    EXPECT_TRUE(loaded.CanBindTo(&sprite));
    SharedMeshGeometry* meshBefore = sprite.GetSpriteRenderData().GetMesh();
    sprite.SetSpriteAtlas(loaded.GetInstanceID());
    const SpriteRenderData& rd = sprite.GetSpriteRenderData();
    EXPECT_EQ(rd.textureRect, Rectf(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(rd.downscaleMultiplier, 0.5f);
    EXPECT_EQ(rd.settingsRaw, kSpritePacked);
    EXPECT_EQ(rd.GetMesh(), meshBefore);
    EXPECT_TRUE(rd.gpuDirty);
}

TEST_F(SpriteTest, AtlasEntryIs104Bytes)
{
    SpriteAtlas& empty = Track(NewObject<SpriteAtlas>(kMemBaseObject));
    SpriteAtlas& one = Track(NewObject<SpriteAtlas>(kMemBaseObject));
    one.AddRenderData(SpriteRenderDataKey(), SpriteAtlasData());
    dynamic_array<uint8_t> a(kMemTempAlloc), b(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(empty, a, 0));
    ASSERT_TRUE(WriteObjectToBytes(one, b, 0));
    EXPECT_EQ(b.size() - a.size(), 104u);
}

TEST(BatchAllocatorTest, PlacesMembersAndFillsNestedPointers)
{
    struct Record
    {
        int32_t* values;
    };
    BatchAllocator batch;
    uint8_t* twelves = nullptr;
    Record* records = nullptr;
    batch.Add(reinterpret_cast<void**>(&twelves), -1, 12, 3, 4);
    batch.Add(reinterpret_cast<void**>(&records), -1, 16, 2, 16);
    EXPECT_EQ(batch.GetMemberOffset(0), 0u);
    EXPECT_EQ(batch.GetMemberOffset(1), 48u);
    EXPECT_EQ(batch.GetTotalSize(), 80u);
    EXPECT_EQ(batch.GetAlignment(), 16u);
    // The pointer inside the first record is filled after the record is placed.
    batch.Add(reinterpret_cast<void**>(offsetof(Record, values)), 1, sizeof(int32_t), 4, 4);
    void* block = batch.Allocate(kMemTempAlloc);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(records), static_cast<uint8_t*>(block) + 48);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(records[0].values), static_cast<uint8_t*>(block) + 80);
    FreeWithLabel(block, kMemTempAlloc);
}

TEST_F(SpriteTest, UploadOfAnEmptiedMeshReleasesItsBuffers)
{
    Texture2D& texture = MakeTexture(200, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(10, 20, 100, 50), Vector2f(0.5f, 0.5f));
    SpriteRenderData& rd = sprite.GetSpriteRenderData();
    sprite.PrepareRenderingData(true);
    ASSERT_NE(rd.GetGPUData()->GetVertexBuffer(0).buffer, nullptr);
    rd.SetVertexCount(0);
    rd.SetIndexCount(0);
    rd.gpuDirty = true;
    rd.UploadGfxBuffers();
    for (int s = 0; s < kMaxVertexStreams; ++s)
        EXPECT_EQ(rd.GetGPUData()->GetVertexBuffer(s).buffer, nullptr);
    EXPECT_EQ(rd.GetGPUData()->GetIndexBuffer(), nullptr);
    EXPECT_FALSE(rd.gpuDirty);
}
} // namespace
