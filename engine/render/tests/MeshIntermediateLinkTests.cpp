#include <string>
#include "engine/render/culling/IntermediateRenderer.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/tests/CameraRenderTestSupport.h"
#include "engine/shaders/ShaderPassContext.h"

// Graphics.DrawMesh with a real Mesh, drawn by a camera at the origin looking along +z.
class MeshIntermediateLinkTest : public CameraRenderTest
{
protected:
    void SetUp() override
    {
        CameraRenderTest::SetUp();
        // Cameras draw nodes with the global pass state.
        CreateGlobalShaderState();
        m_Material = Track(Material::CreateMaterial(ShaderWithPasses("Test/DrawMesh", 1), 0));
    }
    void TearDown() override
    {
        ResetIntermediateRenderers();
        if (m_Mesh != nullptr)
            DestroyObject(m_Mesh);
        CameraRenderTest::TearDown();
        DestroyGlobalShaderState();
    }
    // A unit quad: sub-mesh 0 its first triangle, sub-mesh 1 both.
    Mesh& Quad()
    {
        m_Mesh = NewObject<Mesh>(kMemGeometry);
        const Vector3f corners[] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(-0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, -0.5f, 0)};
        m_Mesh->SetPositions(corners, 4);
        m_Mesh->SetSubMeshCount(2, false);
        const uint32_t first[] = {0, 1, 2};
        const uint32_t both[] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(m_Mesh->SetIndices(0, kPrimitiveTriangles, first, 3, true, 0));
        EXPECT_TRUE(m_Mesh->SetIndices(1, kPrimitiveTriangles, both, 6, true, 0));
        return *m_Mesh;
    }
    void Draw(Mesh* mesh, int subMesh)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(0, 0, 5));
        DrawMeshIntermediate(mesh, subMesh, matrix, m_Material->GetInstanceID(), 0, nullptr, nullptr, 1, true, 0, 1, 0);
    }
    MeshIntermediateRenderer* LastSceneRenderer()
    {
        SceneNodeList& list = GetSceneIntermediateRenderers();
        return list.nodes.empty() ? nullptr : static_cast<MeshIntermediateRenderer*>(list.nodes.back().renderer);
    }
    std::vector<std::string> Draws() const { return m_Device.TraceOf({"DrawBuffers"}); }

    Material* m_Material = nullptr;
    Mesh* m_Mesh = nullptr;
};

TEST_F(MeshIntermediateLinkTest, ACameraDrawsTheQueuedSubMeshOfTheMesh)
{
    Mesh& mesh = Quad();
    MakeCamera("Main");
    Draw(&mesh, 1);
    MeshIntermediateRenderer* renderer = LastSceneRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetSubMeshIndex(), 1);
    // The mesh's bounds place the draw.
    EXPECT_EQ(renderer->GetRendererData().worldBounds.GetCenter(), Vector3f(0, 0, 5));
    EXPECT_FLOAT_EQ(renderer->GetRendererData().worldBounds.GetExtent().x, 0.5f);

    m_Device.ClearTrace();
    RenderFrame();
    std::vector<std::string> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find("indices 6 "), std::string::npos) << draws[0];
    // The scene's list is emptied at the frame's end, and the mesh forgets the renderer.
    IntermediateRenderers::Clear(GetSceneIntermediateRenderers(), 0);
    m_Device.ClearTrace();
    RenderFrame();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(MeshIntermediateLinkTest, AMeshDestroyedAfterTheCallDrawsNothing)
{
    Mesh& mesh = Quad();
    MakeCamera("Main");
    Draw(&mesh, 0);
    Draw(&mesh, 0);
    MeshIntermediateRenderer* renderer = LastSceneRenderer();
    ASSERT_NE(renderer, nullptr);
    DestroyObject(m_Mesh);
    m_Mesh = nullptr;
    EXPECT_EQ(renderer->GetMesh(), nullptr);
    m_Device.ClearTrace();
    RenderFrame();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(MeshIntermediateLinkTest, ARendererClearedBeforeItsMeshLeavesNoUserBehind)
{
    Mesh& mesh = Quad();
    Draw(&mesh, 0);
    IntermediateRenderers::Clear(GetSceneIntermediateRenderers(), 0);
    // Bounds changes and the mesh's end reach no freed user.
    const Vector3f moved[] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)};
    mesh.SetPositions(moved, 4);
    DestroyObject(m_Mesh);
    m_Mesh = nullptr;
}
