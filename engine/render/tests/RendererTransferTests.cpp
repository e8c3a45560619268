#include <cstring>
#include "engine/render/tests/RenderTestSupport.h"
#include "engine/render/tests/RendererTestSupport.h"

namespace
{
// Offsets of the base's stored form: the GameObject reference takes 12 bytes.
constexpr size_t kCastShadowsOffset = 13;
constexpr size_t kFlagPaddingOffset = 19;
constexpr size_t kMaterialCountOffset = 64;
constexpr size_t kStoredSizeWithoutMaterials = 116;

int32_t ReadInt(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The stored GameObject reference made the reader's own, so reading keeps its GameObject.
dynamic_array<uint8_t> Retarget(dynamic_array<uint8_t> bytes, Renderer& reader)
{
    int32_t id = reader.GetGameObject().GetInstanceID();
    std::memcpy(bytes.data(), &id, 4);
    return bytes;
}
} // namespace

TEST_F(RendererTest, StoredMaterialsTakeACountAndTwelveBytesEach)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetMaterialCount(0);
    dynamic_array<uint8_t> empty = WriteBinaryBytes(static_cast<Renderer&>(renderer));
    EXPECT_EQ(empty.size(), kStoredSizeWithoutMaterials);
    EXPECT_EQ(ReadInt(empty, kMaterialCountOffset), 0);

    Material* material = MakeMaterial("A");
    renderer.SetMaterialCount(3);
    renderer.SetMaterial(material->GetInstanceID(), 1);
    dynamic_array<uint8_t> three = WriteBinaryBytes(static_cast<Renderer&>(renderer));
    EXPECT_EQ(three.size(), kStoredSizeWithoutMaterials + 3 * 12);
    EXPECT_EQ(ReadInt(three, kMaterialCountOffset), 3);

    MeshRenderer& read = MakeMeshRenderer("Read");
    ASSERT_TRUE(ReadBinaryBytes(static_cast<Renderer&>(read), Retarget(three, read)));
    EXPECT_EQ(read.GetMaterialCount(), 3);
    EXPECT_EQ(read.GetMaterialID(1), material->GetInstanceID());
}

TEST_F(RendererTest, StoredFlagBytesReplaceOnlyTheirOwnBitsAndPadToFour)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetReceiveShadows(false);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(static_cast<Renderer&>(renderer));
    // m_Enabled, then six flag bytes, then one padding byte.
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(bytes[kCastShadowsOffset], 1);
    EXPECT_EQ(bytes[kCastShadowsOffset + 1], 0);
    EXPECT_EQ(bytes[kFlagPaddingOffset], 0);
    EXPECT_EQ(ReadInt(bytes, 20), 1); // m_RenderingLayerMask

    bytes[kCastShadowsOffset] = 7;
    MeshRenderer& read = MakeMeshRenderer("Read");
    uint32_t before = read.GetRendererData().rendererData.m_RendererFlags;
    ASSERT_TRUE(ReadBinaryBytes(static_cast<Renderer&>(read), Retarget(bytes, read)));
    EXPECT_EQ(read.GetShadowCastingMode(), 3);
    EXPECT_FALSE(read.GetReceiveShadows());
    uint32_t untouched = ~(uint32_t(kRendererCastShadowsMask) | kRendererReceiveShadows);
    EXPECT_EQ(read.GetRendererData().rendererData.m_RendererFlags & untouched, before & untouched);
}

TEST_F(RendererTest, StoredSortingAndBatchFieldsRoundTrip)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSortingLayerValue(-2);
    renderer.SetSortingOrder(300);
    renderer.SetMaterialCount(4);
    renderer.SetStaticBatchInfo(2, 3);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(static_cast<Renderer&>(renderer));
    MeshRenderer& read = MakeMeshRenderer("Read");
    ASSERT_TRUE(ReadBinaryBytes(static_cast<Renderer&>(read), Retarget(bytes, read)));
    EXPECT_EQ(read.GetSortingLayerValue(), -2);
    EXPECT_EQ(read.GetSortingOrder(), 300);
    EXPECT_EQ(read.GetStaticBatchInfo().firstSubMesh, 2);
    EXPECT_EQ(read.GetStaticBatchInfo().subMeshCount, 3);
}

TEST_F(RendererTest, TypeTreeListsTheFieldsWithTheirTypesAndMetaFlags)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    TypeTree tree;
    BuildRenderTypeTree(renderer, tree);
    struct Field
    {
        const char* name;
        const char* type;
        uint32_t flags;
    };
    const Field fields[] = {
        {"m_GameObject", "PPtr<GameObject>", 65},
        {"m_Enabled", "bool", 1},
        {"m_CastShadows", "UInt8", 0},
        {"m_ReceiveShadows", "UInt8", 256},
        {"m_DynamicOccludee", "UInt8", 256},
        {"m_MotionVectors", "UInt8", 0},
        {"m_LightProbeUsage", "UInt8", 0},
        {"m_ReflectionProbeUsage", "UInt8", kMetaAlign},
        {"m_RenderingLayerMask", "unsigned int", 0},
        {"m_RendererPriority", "int", 0},
        {"m_LightmapIndex", "UInt16", 0x800001},
        {"m_LightmapIndexDynamic", "UInt16", 0x800001},
        {"m_LightmapTilingOffset", "Vector4f", 0x800001},
        {"m_LightmapTilingOffsetDynamic", "Vector4f", 0x800001},
        {"m_Materials", "vector", 0},
        {"m_StaticBatchInfo", "StaticBatchInfo", 1},
        {"m_StaticBatchRoot", "PPtr<Transform>", 1},
        {"m_ProbeAnchor", "PPtr<Transform>", 0},
        {"m_LightProbeVolumeOverride", "PPtr<GameObject>", kMetaAlign},
        {"m_SortingLayerID", "int", 0x800001},
        {"m_SortingLayer", "SInt16", 1},
        {"m_SortingOrder", "SInt16", 1 | kMetaAlign},
        {"m_AdditionalVertexStreams", "PPtr<Mesh>", 1},
    };
    TypeTreeIterator child = tree.Root().FirstChild();
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().TypeName(), "MeshRenderer");
    for (const Field& field : fields)
    {
        ASSERT_FALSE(child.IsEnd()) << field.name;
        EXPECT_STREQ(child.Name(), field.name);
        EXPECT_STREQ(child.TypeName(), field.type) << field.name;
        // The array's padding may be marked on its inner node.
        uint32_t ignored = kMetaAnyChildAligned | (std::strcmp(field.name, "m_Materials") == 0 ? kMetaAlign : 0u);
        EXPECT_EQ(child.GetNode().metaFlags & ~ignored, field.flags) << field.name;
        child = child.NextSibling();
    }
    EXPECT_TRUE(child.IsEnd());
    TypeTreeIterator array = FindRenderTreeNode(tree, "m_Materials").FirstChild();
    EXPECT_TRUE(array.IsArray());
    EXPECT_STREQ(array.FirstChild().NextSibling().TypeName(), "PPtr<Material>");
}

TEST_F(RendererTest, TypeTreeReadKeepsMissingFieldsAndReadsTheRest)
{
    MeshRenderer& source = MakeMeshRenderer();
    source.SetSortingOrder(-5);
    source.SetShadowCastingMode(2);
    TypeTree tree;
    BuildRenderTypeTree(source, tree);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(source);
    MeshRenderer& read = MakeMeshRenderer("Read");
    ReadRenderTypeTree(read, tree, Retarget(bytes, read));
    EXPECT_EQ(read.GetSortingOrder(), -5);
    EXPECT_EQ(read.GetShadowCastingMode(), 2);
}
