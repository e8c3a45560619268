// Scripts' meshes and mesh filters through the managed wrappers and the registered bodies.
#include <gtest/gtest.h>
#include <mutex>
#include "api/core/Mesh.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/tests/ScriptRenderBindingsFixture.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace
{
namespace api = RederEngine;
using Vector3List = System::Collections::Generic::List<api::Vector3>;
using Vector2List = System::Collections::Generic::List<api::Vector2>;

class MeshApiTest : public ScriptRenderBindingsTest
{
protected:
    void SetUp() override
    {
        ScriptRenderBindingsTest::SetUp();
        static std::once_flag once;
        std::call_once(once, [] {
            RegisterNoAllocHelpersInternalCalls();
            RegisterDebugInternalCalls();
            RegisterObjectInternalCalls();
        });
    }

    static Ref<api::Mesh> Wrap(::Mesh& mesh) { return static_cast<api::Mesh*>(Managed(&mesh)); }
    static ::Mesh& Native(const Ref<api::Mesh>& mesh) { return *static_cast<::Mesh*>(GetCachedPtr(mesh.Get())); }
    ::Mesh& MakeUnreadable(uint32_t vertexCount)
    {
        ::Mesh& mesh = MakeMesh(vertexCount);
        mesh.SetName("M");
        mesh.UploadAfterLoad(true);
        return mesh;
    }
};

TEST_F(MeshApiTest, ListFormsPassTheBackingArrayWithTheListCount)
{
    Ref<api::Mesh> mesh = New<api::Mesh>();
    Ref<Vector3List> positions = New<Vector3List>(16);
    for (int i = 0; i < 10; ++i)
        positions->Add(api::Vector3{float(i), 2.0f, 3.0f});
    ASSERT_EQ(positions->get_Capacity(), 16);

    mesh->SetVertices(positions);

    EXPECT_EQ(mesh->get_vertexCount(), 10);
    Ref<System::Array<api::Vector3>> read = mesh->get_vertices();
    ASSERT_EQ(read->get_Length(), 10);
    EXPECT_FLOAT_EQ((*read)[9].x, 9.0f);
    EXPECT_EQ(ThrownText([&] { mesh->SetVertices(nullptr); }).rfind("System.NullReferenceException", 0), 0u);
    EXPECT_EQ(mesh->get_vertexCount(), 10);
}

TEST_F(MeshApiTest, NullArraysPassLengthZero)
{
    Ref<api::Mesh> mesh = Wrap(MakeMesh(3));
    LogCapture log;
    EXPECT_EQ(ThrownText([&] { mesh->SetTriangleIndices(nullptr); }), "");
    EXPECT_EQ(mesh->get_triangles()->get_Length(), 0);
    EXPECT_EQ(ThrownText([&] { mesh->set_normals(nullptr); }), "");
    EXPECT_FALSE(mesh->HasChannel(api::Mesh::kNormal));
}

TEST_F(MeshApiTest, UnreadableMeshesLogAndReadAsEmptyArrays)
{
    Ref<api::Mesh> mesh = Wrap(MakeUnreadable(3));
    LogCapture log;

    EXPECT_EQ(mesh->get_vertices()->get_Length(), 0);
    EXPECT_TRUE(log.HasMessage("Not allowed to access vertices on mesh 'M' (isReadable is false; Read/Write must be enabled in import settings)"))
        << log.ConsoleText();
    log.Clear();
    EXPECT_EQ(mesh->get_triangles()->get_Length(), 0);
    EXPECT_TRUE(log.HasMessage("Not allowed to access triangles/indices on mesh 'M' (isReadable is false; Read/Write must be enabled in import settings)"))
        << log.ConsoleText();
    log.Clear();
    EXPECT_EQ(mesh->GetIndices(0)->get_Length(), 0);
    EXPECT_EQ(log.Count(), 1u);
    log.Clear();

    mesh->RecalculateBounds();
    EXPECT_TRUE(log.HasMessage("Not allowed to call RecalculateBounds() on mesh 'M'")) << log.ConsoleText();
    mesh->RecalculateNormals();
    EXPECT_TRUE(log.HasMessage("Not allowed to call RecalculateNormals() on mesh 'M'")) << log.ConsoleText();
    log.Clear();
    mesh->MarkDynamic();
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(MeshApiTest, MissingColourChannelReadsAsEmptyColors32)
{
    Ref<api::Mesh> mesh = Wrap(MakeMesh(3));
    Ref<System::Array<api::Color32>> colors = mesh->get_colors32();
    ASSERT_NE(colors.Get(), nullptr);
    EXPECT_EQ(colors->get_Length(), 0);
}

TEST_F(MeshApiTest, InvalidUvSetsLogAndLeaveTheMeshUnchanged)
{
    Ref<api::Mesh> mesh = Wrap(MakeMesh(3));
    Ref<Vector2List> uvs = New<Vector2List>();
    for (int i = 0; i < 3; ++i)
        uvs->Add(api::Vector2{0.5f, 0.5f});
    for (int32_t set : {8, -1})
    {
        LogCapture log;
        mesh->SetUVs(set, uvs);
        EXPECT_TRUE(log.HasMessage("The uv index is invalid. Must be in the range 0 to 7.")) << set;
        for (int32_t channel = api::Mesh::kTexCoord0; channel < api::Mesh::kTexCoord0 + 8; ++channel)
            EXPECT_FALSE(mesh->HasChannel(channel)) << set;
    }
    mesh->SetUVs(7, uvs);
    EXPECT_TRUE(mesh->HasChannel(api::Mesh::kTexCoord0 + 7));
}

TEST_F(MeshApiTest, SubMeshOutOfRangeLogsWithTheMeshAsContext)
{
    ::Mesh& native = MakeMesh(3);
    Ref<api::Mesh> mesh = Wrap(native);
    const int32_t count = mesh->get_subMeshCount();
    LogCapture log;

    EXPECT_EQ(mesh->GetTriangles(count)->get_Length(), 0);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Records()[0].message, "Failed getting triangles. Submesh index is out of bounds.");
    EXPECT_EQ(log.Records()[0].instanceID, native.GetInstanceID());
    log.Clear();

    Ref<System::Array<int32_t>> triangle = System::Array<int32_t>::New(3);
    mesh->SetTriangles(triangle, -1);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(mesh->GetTriangles(0)->get_Length(), 3);
    EXPECT_EQ(mesh->GetIndices(-5)->get_Length(), 0);
    EXPECT_TRUE(log.HasMessage("Failed getting indices. Submesh index is out of bounds."));
}

TEST_F(MeshApiTest, DefaultDimensionsAndUvChannels)
{
    const std::pair<int32_t, int32_t> dimensions[] = {{0, 3}, {1, 3}, {2, 4}, {3, 4}, {4, 2}, {11, 2}};
    for (auto [channel, dim] : dimensions)
        EXPECT_EQ(api::Mesh::DefaultChannelDimension(channel), dim) << channel;
    for (int32_t channel : {12, 13, -1, 14})
        EXPECT_EQ(ThrownParameter([&] { api::Mesh::DefaultChannelDimension(channel); }), "channel") << channel;
    EXPECT_EQ(api::Mesh::UvChannelOf(7), 11);
    EXPECT_EQ(ThrownParameter([&] { api::Mesh::UvChannelOf(-1); }), "uvIndex");
}

TEST_F(MeshApiTest, ClearKeepsTheVertexLayout)
{
    Ref<api::Mesh> mesh = New<api::Mesh>();
    Ref<System::Array<api::Vector3>> positions = System::Array<api::Vector3>::New(4);
    mesh->set_vertices(positions);
    mesh->set_normals(positions);
    mesh->Clear();
    EXPECT_EQ(mesh->get_vertexCount(), 0);
    EXPECT_TRUE(mesh->HasChannel(api::Mesh::kNormal));
}

TEST_F(MeshApiTest, ReusedListsRebuildTheMeshEachTime)
{
    Ref<api::Mesh> mesh = New<api::Mesh>();
    Ref<Vector3List> positions = New<Vector3List>();
    Ref<Vector2List> uvs = New<Vector2List>();
    Ref<System::Collections::Generic::List<int32_t>> triangles = New<System::Collections::Generic::List<int32_t>>();
    for (int32_t size : {6, 3})
    {
        positions->Clear();
        uvs->Clear();
        triangles->Clear();
        for (int32_t i = 0; i < size; ++i)
        {
            positions->Add(api::Vector3{float(i), float(i % 2), 0});
            uvs->Add(api::Vector2{0, 1});
            triangles->Add(i);
        }
        mesh->Clear();
        mesh->SetVertices(positions);
        mesh->SetUVs(0, uvs);
        mesh->SetTriangles(triangles, 0);
        mesh->RecalculateBounds();
        EXPECT_EQ(mesh->get_vertexCount(), size);
        EXPECT_EQ(mesh->get_triangles()->get_Length(), size);
        EXPECT_FLOAT_EQ(mesh->get_bounds().m_Extents.x, float(size - 1) / 2);
    }
}

TEST_F(MeshApiTest, FilterMeshIsOneInstanceOfTheSharedMesh)
{
    ::MeshFilter& filter = MakeComponent<::MeshFilter>("MeshFilter");
    Ref<api::MeshFilter> managed = static_cast<api::MeshFilter*>(Managed(&filter));
    Ref<api::Mesh> shared = Wrap(MakeMesh(3));
    managed->set_sharedMesh(shared);

    Ref<api::Mesh> first = managed->get_mesh();
    Ref<api::Mesh> second = managed->get_mesh();
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_NE(first.Get(), shared.Get());
    EXPECT_EQ(managed->get_sharedMesh().Get(), first.Get());
    EXPECT_EQ(first->get_vertexCount(), 3);
}
} // namespace
