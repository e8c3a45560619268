#include <gtest/gtest.h>
#include <vector>
#include "engine/materials/Material.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/nodes/RenderNodeQueuePrepare.h"
#include "engine/render/renderer/Projector.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaders/ShaderLabShader.h"

namespace
{
struct DrawnSubMesh
{
    uint32_t node;
    int subMesh;
    bool operator==(const DrawnSubMesh&) const = default;
};

class ProjectorTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        s_Drawn.clear();
        m_Projector = std::make_unique<Projector>(MakeGameObject("Projector", {"Transform"}));
        m_Projector->material = MakeMaterial(1)->GetInstanceID();
    }
    void TearDown() override
    {
        m_Nodes.Clear(); // releases the receivers' material references too
        m_Projector.reset();
        RendererTest::TearDown();
    }
    Material* MakeMaterial(int passes, bool ignoreProjector = false)
    {
        Shader* shader = ShaderWithPasses("Test/Projected", passes);
        shader->GetShaderLabShader()->ignoreProjector = ignoreProjector;
        return Track(Material::CreateMaterial(shader, 0));
    }
    static void RecordDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int subMesh) { s_Drawn.push_back({nodeIndex, subMesh}); }
    // A receiver node with a bounds centre, a layer and one material slot per entry.
    void AddReceiver(const Vector3f& centre, int32_t layer, std::vector<Material*> materials, int firstSubMesh = 0, int subMeshCount = 0)
    {
        RenderNode& node = m_Nodes.nodes.emplace_back();
        node.worldMatrix = Matrix4x4f::identity;
        node.worldBounds = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
        node.layer = layer;
        node.rendererData.staticBatchFirstSubMesh = uint16_t(firstSubMesh);
        node.rendererData.staticBatchSubMeshCount = uint16_t(subMeshCount);
        node.materialCount = int32_t(materials.size());
        m_Slots.emplace_back(materials.size());
        for (size_t k = 0; k < materials.size(); ++k)
            m_Slots.back()[k].sharedData = materials[k] != nullptr ? materials[k]->AcquireSharedMaterialData() : nullptr;
        node.materials = m_Slots.back().data();
        node.drawCallback = RecordDraw;
        m_Nodes.preparedCount = uint32_t(m_Nodes.nodes.size());
    }
    // The projector's node after the receivers, drawn when added.
    bool AddAndDraw()
    {
        const uint32_t index = uint32_t(m_Nodes.nodes.size());
        m_Nodes.nodes.emplace_back();
        PagedBuffer allocator(m_Nodes.pages);
        if (!m_Projector->AddRenderNode(0, index, m_Nodes, allocator))
        {
            m_Nodes.nodes.resize_initialized(index);
            return false;
        }
        ShaderPassContext properties;
        GetRenderNodeExtraDrawCallback(m_Nodes.nodes[index])(m_Nodes, index, properties);
        return true;
    }

    static inline std::vector<DrawnSubMesh> s_Drawn;
    std::unique_ptr<Projector> m_Projector;
    RenderNodeQueue m_Nodes;
    std::vector<std::vector<RenderNodeMaterial>> m_Slots;
};

TEST_F(ProjectorTest, MatricesMeasureDepthAlongTheProjector)
{
    m_Projector->nearClip = 1.0f;
    m_Projector->farClip = 11.0f;
    ProjectorData data;
    m_Projector->CalculateProjectorData(nullptr, data);
    EXPECT_NEAR(data.distanceMatrix.MultiplyPoint3(Vector3f(3.0f, 2.0f, 11.0f)).x, 1.0f, 1e-6f);
    EXPECT_NEAR(data.clipMatrix.MultiplyPoint3(Vector3f(0.0f, 0.0f, 1.0f)).x, 0.0f, 1e-6f);
    EXPECT_NEAR(data.clipMatrix.MultiplyPoint3(Vector3f(0.0f, 0.0f, 6.0f)).x, 0.5f, 1e-6f);
    // The frustum centre lands in the middle of the projected texture.
    Vector3f uv;
    ASSERT_TRUE(data.projectorMatrix.PerspectiveMultiplyPoint3(Vector3f(0.0f, 0.0f, 5.0f), uv));
    EXPECT_NEAR(uv.x, 0.5f, 1e-6f);
    EXPECT_NEAR(uv.y, 0.5f, 1e-6f);
    EXPECT_EQ(data.sharedMaterial, nullptr);
}

TEST_F(ProjectorTest, OnlyReceiversInsideAndNotIgnoredAreRedrawn)
{
    Material* plain = MakeMaterial(1);
    AddReceiver(Vector3f(0.0f, 0.0f, 5.0f), 0, {plain});
    AddReceiver(Vector3f(0.0f, 0.0f, -5.0f), 0, {plain});   // behind
    AddReceiver(Vector3f(0.0f, 0.0f, 6.0f), 3, {plain});    // ignored layer
    AddReceiver(Vector3f(1.0f, 0.0f, 5.0f), 2, {plain, MakeMaterial(1, true), nullptr});
    m_Projector->ignoreLayers = 1u << 3;
    ASSERT_TRUE(AddAndDraw());
    // The excluded shader's slot is skipped; a missing material is drawn.
    EXPECT_EQ(s_Drawn, (std::vector<DrawnSubMesh>{{0, 0}, {3, 0}, {3, 2}}));
    const RenderNode& node = m_Nodes.nodes.back();
    // The forward loop runs it as an extra node at queue 0; it is no renderer kind of its own.
    EXPECT_EQ(node.callbackKind[0], kRenderNodeExtraDrawKind);
    EXPECT_EQ(node.callbackKind[1], 0u);
    EXPECT_EQ(node.kindByte, 0);
    EXPECT_EQ(node.cleanupCallback, &Projector::ReleaseNode);
}

TEST_F(ProjectorTest, StaticBatchedReceiversDrawTheirBatchSubMeshes)
{
    Material* plain = MakeMaterial(1);
    AddReceiver(Vector3f(0.0f, 0.0f, 5.0f), 0, {plain, plain, plain}, 0, 2);
    AddReceiver(Vector3f(0.0f, 0.0f, 5.0f), 0, {plain, plain, plain}, 4, 2);
    AddReceiver(Vector3f(0.0f, 0.0f, 5.0f), 0, {plain, plain, plain});
    ASSERT_TRUE(AddAndDraw());
    EXPECT_EQ(s_Drawn, (std::vector<DrawnSubMesh>{{0, 0}, {0, 1}, {0, 1}, {1, 4}, {1, 5}, {1, 5}, {2, 0}, {2, 1}, {2, 2}}));
}

TEST_F(ProjectorTest, NoNodeWithoutMaterialReceiversOrCameraLayer)
{
    AddReceiver(Vector3f(0.0f, 0.0f, -5.0f), 0, {nullptr});
    EXPECT_FALSE(AddAndDraw()); // nothing inside

    AddReceiver(Vector3f(0.0f, 0.0f, 5.0f), 0, {nullptr});
    m_Projector->material = 0;
    EXPECT_FALSE(AddAndDraw());

    m_Projector->material = MakeMaterial(2)->GetInstanceID();
    GameObject& cameraObject = MakeGameObject("Camera", {"Transform", "Camera"});
    Camera* camera = cameraObject.QueryComponent<Camera>();
    camera->SetCullingMask(~1u);
    SetCurrentCamera(camera);
    EXPECT_FALSE(AddAndDraw());
    camera->SetCullingMask(~0u);
    EXPECT_TRUE(AddAndDraw());
    SetCurrentCamera(nullptr);
    // Two passes redraw the one slot twice.
    EXPECT_EQ(s_Drawn.size(), 2u);
}

TEST_F(ProjectorTest, ReleasingTheNodeDropsItsMaterialReference)
{
    Material* projected = dynamic_cast<Material*>(FindRegisteredObject(m_Projector->material));
    SharedMaterialData* shared = projected->AcquireSharedMaterialData();
    const int before = shared->GetRefCount();
    AddReceiver(Vector3f(0.0f, 0.0f, 5.0f), 0, {nullptr});
    ASSERT_TRUE(AddAndDraw());
    EXPECT_EQ(shared->GetRefCount(), before + 1);
    m_Nodes.Clear();
    EXPECT_EQ(shared->GetRefCount(), before);
    shared->Release();
}

TEST_F(ProjectorTest, EnabledProjectorsAreQueueProviders)
{
    const uint32_t enabled = GetRenderNodeProjectorCount();
    m_Projector->SetEnabled(false);
    EXPECT_EQ(GetRenderNodeProjectorCount(), enabled - 1);
    m_Projector->SetEnabled(true);
    EXPECT_EQ(GetRenderNodeProjectorCount(), enabled);
}
} // namespace
