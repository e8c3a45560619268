#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/render/tests/ScriptRenderBindingsFixture.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/MeshABI.h"

namespace
{
using MeshBindingsTest = ScriptRenderBindingsTest;

std::vector<Vector3f> Positions(Mesh& mesh)
{
    std::vector<Vector3f> out(mesh.GetVertexCount());
    mesh.CopyPositionsTo(out.data());
    return out;
}

TEST_F(MeshBindingsTest, CreateBindsANewReadableMeshToTheManagedObject)
{
    System::Object* managed = NewManagedObject(FindCoreModuleClass("RederEngine", "Mesh"));
    Body<icall::Mesh_Internal_Create>()(managed);
    Mesh* mesh = ObjectCast<Mesh>(static_cast<Object*>(GetCachedPtr(managed)));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(GetOrCreateManagedObject(mesh), managed);
    EXPECT_TRUE(Body<icall::Mesh_get_canAccess>()(managed));
    EXPECT_EQ(Body<icall::Mesh_get_vertexCount>()(managed), 0);
}

TEST_F(MeshBindingsTest, CallsOnADestroyedMeshOrFilterThrowAnEmptyNullReference)
{
    Mesh& mesh = MakeMesh(3);
    System::Object* managed = Managed(&mesh);
    MeshFilter& filter = MakeComponent<MeshFilter>("MeshFilter");
    System::Object* managedFilter = Managed(&filter);
    DestroyObjectHighLevel(&mesh);
    DestroyObjectHighLevel(&filter.GetGameObject());

    const std::string expected = "System.NullReferenceException: ";
    EXPECT_EQ(ThrownText([&] { Body<icall::Mesh_get_vertexCount>()(managed); }), expected);
    EXPECT_EQ(ThrownText([&] { Body<icall::Mesh_SetArrayForChannelImpl>()(managed, 0, 0, 3, nullptr, 0); }), expected);
    EXPECT_EQ(ThrownText([&] { Body<icall::Mesh_GetIndicesImpl>()(nullptr, 0, true); }), expected);
    EXPECT_EQ(ThrownText([&] { Body<icall::MeshFilter_get_mesh>()(managedFilter); }), expected);
}

TEST_F(MeshBindingsTest, ChannelsCrossAsTheirManagedElements)
{
    Mesh& mesh = MakeMesh(2);
    System::Object* self = Managed(&mesh);
    LogCapture log;

    // Colour with format 0: 16-byte Color, read back as floats.
    const ColorRGBAf colors[] = {{1.0f, 0.5f, 0.25f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.5f}};
    Body<icall::Mesh_SetArrayForChannelImpl>()(self, 3, 0, 4, ManagedValues("Color", colors, 2, sizeof(ColorRGBAf)), 2);
    std::vector<ColorRGBAf> asColor = Elements<ColorRGBAf>(Body<icall::Mesh_GetAllocArrayFromChannelImpl>()(self, 3, 0, 4));
    ASSERT_EQ(asColor.size(), 2u);
    EXPECT_FLOAT_EQ(asColor[0].g, 0.5f);
    EXPECT_FLOAT_EQ(asColor[1].a, 0.5f);

    // Any other format: 4-byte Color32.
    const ColorRGBA32 bytes[] = {{10, 20, 30, 40}, {50, 60, 70, 80}};
    Body<icall::Mesh_SetArrayForChannelImpl>()(self, 3, 2, 4, ManagedValues("Color32", bytes, 2, sizeof(ColorRGBA32)), 2);
    std::vector<ColorRGBA32> asColor32 = Elements<ColorRGBA32>(Body<icall::Mesh_GetAllocArrayFromChannelImpl>()(self, 3, 2, 4));
    ASSERT_EQ(asColor32.size(), 2u);
    EXPECT_EQ(asColor32[1].g, 60);

    // Texture coordinates in the dimension asked for; another dimension reads as null.
    const Vector3f uvs[] = {{0.0f, 1.0f, 2.0f}, {3.0f, 4.0f, 5.0f}};
    Body<icall::Mesh_SetArrayForChannelImpl>()(self, 5, 0, 3, ManagedValues("Vector3", uvs, 2, sizeof(Vector3f)), 2);
    EXPECT_TRUE(Body<icall::Mesh_HasChannel>()(self, 5));
    std::vector<Vector3f> readUvs = Elements<Vector3f>(Body<icall::Mesh_GetAllocArrayFromChannelImpl>()(self, 5, 0, 3));
    ASSERT_EQ(readUvs.size(), 2u);
    EXPECT_FLOAT_EQ(readUvs[1].z, 5.0f);
    EXPECT_EQ(Body<icall::Mesh_GetAllocArrayFromChannelImpl>()(self, 5, 0, 5), nullptr);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(MeshBindingsTest, UnknownChannelsAndDimensionsChangeNothing)
{
    Mesh& mesh = MakeMesh(2);
    System::Object* self = Managed(&mesh);
    const float values[10] = {};
    {
        LogCapture log;
        Body<icall::Mesh_SetArrayForChannelImpl>()(self, 4, 0, 5, ManagedValues("Vector2", values, 5, 8), 2);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_FALSE(Body<icall::Mesh_HasChannel>()(self, 4));
    }
    {
        LogCapture log;
        Body<icall::Mesh_SetArrayForChannelImpl>()(self, 12, 0, 2, ManagedValues("Vector2", values, 5, 8), 2);
        EXPECT_TRUE(log.HasMessage("Mesh component setting not implemented"));
    }
    EXPECT_FALSE(Body<icall::Mesh_HasChannel>()(self, -1));
    EXPECT_TRUE(Body<icall::Mesh_HasChannel>()(self, 0));
    EXPECT_FALSE(Body<icall::Mesh_HasChannel>()(self, 1));
}

// An arraySize the array cannot hold would read past its end: refused before anything changes.
TEST_F(MeshBindingsTest, ArraySizesOutsideTheArrayThrowAndChangeNothing)
{
    Mesh& mesh = MakeMesh(3);
    System::Object* self = Managed(&mesh);
    const std::vector<Vector3f> before = Positions(mesh);
    const Vector3f moved[] = {{9, 9, 9}, {8, 8, 8}, {7, 7, 7}};
    const ColorRGBA32 bytes[3] = {};
    System::ArrayBase* positions = ManagedValues("Vector3", moved, 3, sizeof(Vector3f));
    System::ArrayBase* color32 = ManagedValues("Color32", bytes, 3, sizeof(ColorRGBA32));

    struct Case
    {
        const char* what;
        int32_t channel, format, dim;
        System::ArrayBase* values;
        int32_t arraySize;
    };
    const Case cases[] = {
        {"negative size", 0, 0, 3, positions, -1},
        {"one past the end", 0, 0, 3, positions, 4},
        {"Color32 bytes read as 16-byte colours", 3, 0, 4, color32, 3},
        {"null array with elements", 0, 0, 3, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ThrownParameter([&] { Body<icall::Mesh_SetArrayForChannelImpl>()(self, c.channel, c.format, c.dim, c.values, c.arraySize); }),
                  "arraySize")
            << c.what;
        EXPECT_EQ(Positions(mesh), before) << c.what;
        EXPECT_FALSE(mesh.HasChannel(3)) << c.what;
    }

    System::ArrayBase* managedIndices = NewManagedArray(GetCommonManagedClasses().int32, 3);
    const int32_t indices[] = {2, 1, 0};
    std::memcpy(ManagedArrayElementAddress(managedIndices, 0, 4), indices, sizeof(indices));
    for (int32_t arraySize : {-1, 4})
        EXPECT_EQ(ThrownParameter([&] { Body<icall::Mesh_SetIndicesImpl>()(self, 0, 0, managedIndices, arraySize, true, 0); }), "arraySize")
            << arraySize;
    EXPECT_EQ(Elements<int32_t>(Body<icall::Mesh_GetIndicesImpl>()(self, 0, true)), (std::vector<int32_t>{0, 1, 2}));

    Body<icall::Mesh_SetIndicesImpl>()(self, 0, 0, managedIndices, 3, true, 0);
    EXPECT_EQ(Elements<int32_t>(Body<icall::Mesh_GetIndicesImpl>()(self, 0, true)), (std::vector<int32_t>{2, 1, 0}));
    Body<icall::Mesh_SetArrayForChannelImpl>()(self, 0, 0, 3, positions, 3);
    EXPECT_EQ(Positions(mesh)[2], moved[2]);
}

TEST_F(MeshBindingsTest, IndicesAndSubMeshCountsOutOfRangeAreLoggedWithoutChange)
{
    Mesh& mesh = MakeMesh(3);
    System::Object* self = Managed(&mesh);
    ASSERT_EQ(Body<icall::Mesh_get_subMeshCount>()(self), 1);
    {
        LogCapture log;
        System::ArrayBase* indices = Body<icall::Mesh_GetIndicesImpl>()(self, 1, true);
        EXPECT_TRUE(log.HasMessage("Failed getting indices. Submesh index is out of bounds."));
        ASSERT_NE(indices, nullptr);
        EXPECT_EQ(ManagedArrayLength(indices), 0u);
    }
    {
        LogCapture log;
        Body<icall::Mesh_set_subMeshCount>()(self, -1);
        EXPECT_TRUE(log.HasMessage("subMeshCount can't be set to negative value"));
        EXPECT_EQ(Body<icall::Mesh_get_subMeshCount>()(self), 1);
    }
    EXPECT_EQ(Elements<int32_t>(Body<icall::Mesh_GetTrianglesImpl>()(self, 0, true)), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(MeshBindingsTest, BoneWeightsAndBindPosesCrossAsWholeArrays)
{
    Mesh& mesh = MakeMesh(3);
    System::Object* self = Managed(&mesh);
    EXPECT_EQ(ManagedArrayLength(Body<icall::Mesh_get_bindposes>()(self)), 0u);
    EXPECT_EQ(ManagedArrayLength(Body<icall::Mesh_get_boneWeights>()(self)), 0u);

    BoneWeights4 weights[3] = {};
    for (int i = 0; i < 3; ++i)
        weights[i] = BoneWeights4{{1.0f, 0.0f, 0.0f, 0.0f}, {i, 0, 0, 0}};
    {
        LogCapture log;
        Body<icall::Mesh_set_boneWeights>()(self, ManagedValues("BoneWeight", weights, 2, sizeof(BoneWeights4)));
        EXPECT_TRUE(log.HasMessage("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
        EXPECT_EQ(ManagedArrayLength(Body<icall::Mesh_get_boneWeights>()(self)), 0u);
    }
    Body<icall::Mesh_set_boneWeights>()(self, ManagedValues("BoneWeight", weights, 3, sizeof(BoneWeights4)));
    std::vector<BoneWeights4> read = Elements<BoneWeights4>(Body<icall::Mesh_get_boneWeights>()(self));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].boneIndex[0], 2);
    EXPECT_FLOAT_EQ(read[2].weight[0], 1.0f);

    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    poses[1].SetIdentity();
    poses[1].Get(0, 3) = 5.0f;
    Body<icall::Mesh_set_bindposes>()(self, ManagedValues("Matrix4x4", poses, 2, sizeof(Matrix4x4f)));
    std::vector<Matrix4x4f> readPoses = Elements<Matrix4x4f>(Body<icall::Mesh_get_bindposes>()(self));
    ASSERT_EQ(readPoses.size(), 2u);
    EXPECT_FLOAT_EQ(readPoses[1].Get(0, 3), 5.0f);
}

TEST_F(MeshBindingsTest, BoundsRoundTripAndRecalculateFromPositions)
{
    Mesh& mesh = MakeMesh(3);
    System::Object* self = Managed(&mesh);
    const icall::AABBABI set{{1, 2, 3}, {4, 5, 6}};
    Body<icall::Mesh_set_bounds_Injected>()(self, &set);
    icall::AABBABI read{};
    Body<icall::Mesh_get_bounds_Injected>()(self, &read);
    EXPECT_FLOAT_EQ(read.center.y, 2.0f);
    EXPECT_FLOAT_EQ(read.extents.z, 6.0f);
    Body<icall::Mesh_RecalculateBoundsImpl>()(self);
    Body<icall::Mesh_get_bounds_Injected>()(self, &read);
    EXPECT_FLOAT_EQ(read.center.x, 1.0f);
    EXPECT_FLOAT_EQ(read.extents.x, 1.0f);
    Body<icall::Mesh_ClearImpl>()(self, false);
    EXPECT_EQ(Body<icall::Mesh_get_vertexCount>()(self), 0);
}

TEST_F(MeshBindingsTest, FilterHandsOutOneInstanceOfItsMesh)
{
    Mesh& shared = MakeMesh(3);
    MeshFilter& filter = MakeComponent<MeshFilter>("MeshFilter");
    System::Object* self = Managed(&filter);
    Body<icall::MeshFilter_set_sharedMesh>()(self, Managed(&shared));
    EXPECT_EQ(Body<icall::MeshFilter_get_sharedMesh>()(self), Managed(&shared));

    System::Object* instance = Body<icall::MeshFilter_get_mesh>()(self);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, Managed(&shared));
    EXPECT_EQ(Body<icall::MeshFilter_get_mesh>()(self), instance);
    EXPECT_EQ(Body<icall::MeshFilter_get_sharedMesh>()(self), instance);

    Body<icall::MeshFilter_set_sharedMesh>()(self, nullptr);
    EXPECT_EQ(Body<icall::MeshFilter_get_sharedMesh>()(self), nullptr);
}

// A mesh past 65,535 vertices takes 32-bit indices; the format changes only before any index.
TEST_F(MeshBindingsTest, TheIndexFormatChangesOnlyToAKnownFormatBeforeTheTriangles)
{
    Mesh& mesh = MakeMesh(0);
    System::Object* self = Managed(&mesh);
    Body<icall::Mesh_set_indexFormat>()(self, kMeshIndexFormat32);
    EXPECT_EQ(Body<icall::Mesh_get_indexFormat>()(self), kMeshIndexFormat32);
    {
        LogCapture log;
        Body<icall::Mesh_set_indexFormat>()(self, 7);
        EXPECT_TRUE(log.HasMessage("Unknown mesh index format 7"));
    }
    const Vector3f corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetPositions(corners, 3);
    const uint32_t triangle[] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetIndices(-1, kPrimitiveTriangles, triangle, 3, true, 0));
    {
        LogCapture log;
        Body<icall::Mesh_set_indexFormat>()(self, kMeshIndexFormat16);
        EXPECT_TRUE(log.HasMessage("The index format of a mesh that has indices cannot change; set it before the triangles"));
    }
    EXPECT_EQ(mesh.GetIndexFormat(), kMeshIndexFormat32);
}
} // namespace
