// What the renderer tests share: a component that records the messages its GameObject receives,
// meshes of our own behind the mesh resolver, and a fixture with a tag manager and GameObjects
// that are destroyed after each test.
#pragma once
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/PageAllocator.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/TagManager.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/tests/RenderShaderSupport.h"

inline void ExpectVector3(const Vector3f& actual, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

// Records the renderer messages its GameObject receives.
class RendererMessageProbe : public Reder::Component
{
    REDER_DECLARE_CLASS(RendererMessageProbe, Reder::Component)
public:
    explicit RendererMessageProbe(MemLabelId label) : Reder::Component(label) {}
    static void InitializeClass();
    void Record(const MessageData& data);

    std::vector<std::string> received;
    std::vector<std::vector<uint8_t>> payloads;
};

class TestMesh : public MeshRendererMeshSource
{
public:
    explicit TestMesh(InstanceID id) : id(id) { s_Meshes[id] = this; }
    // As a mesh going away does: its users forget it.
    ~TestMesh() override
    {
        s_Meshes.erase(id);
        std::vector<MeshRenderer*> leaving;
        leaving.swap(users);
        for (MeshRenderer* user : leaving)
            user->OnDidModifyMeshDelete(MessageData());
    }
    static MeshRendererMeshSource* Resolve(InstanceID mesh)
    {
        auto found = s_Meshes.find(mesh);
        return found == s_Meshes.end() ? nullptr : found->second;
    }

    InstanceID GetMeshInstanceID() const override { return id; }
    AABB GetLocalBounds() const override { return bounds; }
    int GetSubMeshCount() const override { return int(subMeshes.size()); }
    AABB GetSubMeshBounds(int index) const override { return subMeshes[size_t(index)]; }
    uint64_t GetGeometryID() const override { return uint64_t(id); }
    bool HasPendingDeviceChanges() const override { return pendingChanges; }
    void CreateGPUBuffersIfDirty() override
    {
        pendingChanges = false;
        ++uploads;
    }
    void* FillRenderData(PagedBuffer& allocator, MeshRendererMeshSource* additional) override
    {
        lastAdditional = additional;
        return allocator.Reserve(16);
    }
    void AddUser(MeshRenderer& renderer) override { users.push_back(&renderer); }
    void RemoveUser(MeshRenderer& renderer) override { std::erase(users, &renderer); }

    InstanceID id;
    AABB bounds{Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)};
    std::vector<AABB> subMeshes;
    bool pendingChanges = false;
    int uploads = 0;
    MeshRendererMeshSource* lastAdditional = nullptr;
    std::vector<MeshRenderer*> users;

private:
    static inline std::map<InstanceID, TestMesh*> s_Meshes;
};

// A sprite of rectSize pixels at 100 pixels per unit, usable without a texture.
class TestSprite : public SpriteRendererSpriteSource
{
public:
    TestSprite(InstanceID id, Vector2f rectSize) : id(id), rectSize(rectSize)
    {
        s_Sprites[id] = this;
        renderData.settingsRaw = kSpriteUsableWithoutTexture;
        renderData.subMeshCount = 1;
        renderData.vertexCount = 4;
        renderData.indexCount = 6;
    }
    ~TestSprite() override
    {
        s_Sprites.erase(id);
        std::vector<SpriteRenderer*> leaving;
        leaving.swap(users);
        for (SpriteRenderer* user : leaving)
            user->OnSpriteDestroyed();
    }
    static SpriteRendererSpriteSource* Resolve(InstanceID sprite)
    {
        auto found = s_Sprites.find(sprite);
        return found == s_Sprites.end() ? nullptr : found->second;
    }

    InstanceID GetSpriteInstanceID() const override { return id; }
    Vector2f GetRectSize() const override { return rectSize; }
    Vector4f GetBorder() const override { return border; }
    Vector2f GetPivot() const override { return pivot; }
    float GetPixelsPerUnit() const override { return 100.0f; }
    AABB GetBounds(bool flipX, bool flipY) const override
    {
        Vector2f size = GetWorldSize();
        float x = (0.5f - pivot.x) * size.x * (flipX ? -1.0f : 1.0f);
        float y = (0.5f - pivot.y) * size.y * (flipY ? -1.0f : 1.0f);
        return AABB(Vector3f(x, y, 0.0f), Vector3f(size.x * 0.5f, size.y * 0.5f, 0.0f));
    }
    SpriteRendererRenderData& GetRenderData() override { return renderData; }
    bool PrepareRenderData() override
    {
        renderData.Upload();
        return true;
    }
    bool IsRenderDataReady() const override { return renderData.hasDeviceBuffers; }
    void AddUser(SpriteRenderer& renderer) override { users.push_back(&renderer); }
    void RemoveUser(SpriteRenderer& renderer) override { std::erase(users, &renderer); }

    InstanceID id;
    Vector2f rectSize;
    Vector4f border{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f pivot{0.5f, 0.5f};
    SpriteRendererRenderData renderData;
    std::vector<SpriteRenderer*> users;

private:
    static inline std::map<InstanceID, TestSprite*> s_Sprites;
};

class RendererTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        if (GetGameManagerByIndex(kManagerTagManager) == nullptr)
        {
            TagManager* tags = NewObject<TagManager>();
            tags->ResetToDefaults();
            SetGameManagerByIndex(kManagerTagManager, tags);
        }
        m_MeshResolver = GetMeshRendererMeshResolver();
        SetMeshRendererMeshResolver(TestMesh::Resolve);
        // Test meshes' draw data are not the real mesh's: no real callback may read them.
        m_MeshNodeCallbacks = GetMeshRendererNodeCallbacks();
        SetMeshRendererNodeCallbacks(MeshRendererNodeCallbacks());
        m_SpriteResolver = GetSpriteRendererSpriteResolver();
        SetSpriteRendererSpriteResolver(TestSprite::Resolve);
        // Sliced sprite meshes are made in jobs; here they run where they are scheduled.
        if (GetJobQueue() == nullptr)
            InitializeSynchronousJobQueues();
        static bool s_SupportBuilt = false;
        if (!s_SupportBuilt)
            GetMessageHandler().BuildSupportMatrix();
        s_SupportBuilt = true;
        GetRendererUpdateManager().SetFrame(1);
    }
    void TearDown() override
    {
        // By ID: destroying a parent has taken its children along.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (Object* gameObject = FindRegisteredObject(*it))
                DestroyObjectHighLevel(gameObject);
        m_Queue.Clear();
        // Geometry jobs a test left running must not outlive the job queue a later test replaces.
        if (GfxDevice* current = GetGfxDevice())
            current->EndAllGeometryJobs();
        // The real meshes' and sprites' resolvers and callbacks come back for the tests that draw
        // real ones.
        SetMeshRendererNodeCallbacks(m_MeshNodeCallbacks);
        SetMeshRendererMeshResolver(m_MeshResolver);
        SetSpriteRendererSpriteResolver(m_SpriteResolver);
        RenderShaderTest::TearDown();
    }
    GameObject& MakeGameObject(const char* name, std::initializer_list<const char*> components)
    {
        GameObject* gameObject = CreateGameObject(name, components);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }
    MeshRenderer& MakeMeshRenderer(const char* name = "Mesh")
    {
        return *MakeGameObject(name, {"Transform", "MeshRenderer", "RendererMessageProbe"}).QueryComponent<MeshRenderer>();
    }
    SpriteRenderer& MakeSpriteRenderer(const char* name = "Sprite")
    {
        return *MakeGameObject(name, {"Transform", "SpriteRenderer", "RendererMessageProbe"}).QueryComponent<SpriteRenderer>();
    }
    static RendererMessageProbe& ProbeOf(Renderer& renderer) { return *renderer.GetGameObject().QueryComponent<RendererMessageProbe>(); }
    static Transform& TransformOf(Renderer& renderer) { return *renderer.GetGameObject().GetTransform(); }
    Material* MakeMaterial(const char* name)
    {
        Material* material = Track(Material::CreateMaterial(ShaderWithPasses("Test/Plain", 1), 0));
        material->SetName(name);
        return material;
    }
    RenderNodeFillContext FillContext(uint32_t index)
    {
        if (m_Queue.nodes.size() <= index)
            m_Queue.nodes.resize_initialized(index + 1);
        RenderNodeFillContext context;
        context.nodeIndex = index;
        context.allocator = &m_Buffer;
        return context;
    }

    // The queue's pages go with its nodes: the buffer must start a new page after.
    void ClearQueue()
    {
        m_Queue.Clear();
        m_Buffer.Clear();
    }

    std::vector<InstanceID> m_GameObjects;
    RenderNodeQueue m_Queue;
    PagedBuffer m_Buffer{m_Queue.pages};
    MeshRendererNodeCallbacks m_MeshNodeCallbacks;
    MeshRendererMeshResolver m_MeshResolver = nullptr;
    SpriteRendererSpriteResolver m_SpriteResolver = nullptr;
};
