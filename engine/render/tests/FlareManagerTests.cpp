#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include "engine/core/logging/LogCapture.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/IPhysics.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/RectTransform.h"
#include "engine/physics2d/IPhysics2D.h"
#include "engine/physics2d/PhysicsQuery2D.h"
#include "engine/physics3d/PhysicsQuery.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/flares/FlareLayer.h"
#include "engine/render/flares/FlareManager.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/testing/FixedScreen.h"

namespace
{
// A 2D world whose ray query hits whatever the test says, and that records its auto-sync switch.
class Physics2DStub : public IPhysics2D
{
public:
    void AutoSimulate() override {}
    void InterpolatePoses() override {}
    Vector2f GetRigidbodyVelocity(const Rigidbody2D&) override { return Vector2f(0.0f, 0.0f); }
    bool IsRigidbodyKinematic(const Rigidbody2D&) override { return false; }
    void AutoSyncTransforms() override { ++syncs; }
    void SetAutoSyncTransforms(bool on) override
    {
        autoSync = on;
        switches.push_back(on);
    }
    bool GetAutoSyncTransforms() override { return autoSync; }
    PhysicsSceneHandle2D CreatePhysicsScene() override { return 0; }
    void DestroyPhysicsScene(PhysicsSceneHandle2D) override {}
    bool IsDefaultPhysicsScene(PhysicsSceneHandle2D) override { return true; }
    PhysicsSceneHandle2D GetDefaultPhysicsScene() override { return 0; }
    PhysicsSceneHandle2D GetPhysicsSceneHandle(const GameObject&) override { return 5; }
    PhysicsManager2D& GetPhysicsManager() override { std::abort(); }
    bool GetRayIntersection(PhysicsSceneHandle2D scene, const Ray& ray, int32_t layerMask, RaycastHit2D&, float distance) override
    {
        lastScene = scene;
        lastOrigin = ray.origin;
        lastDirection = ray.direction;
        lastDistance = distance;
        lastMask = layerMask;
        return blocked;
    }
    GameObject* GetCollisionGameObject(const RaycastHit2D&) override { return nullptr; }
    System::Object* CreateCollision2D(const ContactPair2D&) override { return nullptr; }
    void QueryParticleCollisions(PhysicsSceneHandle2D, float, const ParticlePacket2D*, int32_t, const ParticleCollisionSettings2D&,
                                 dynamic_array<ParticleCollision2D>&, dynamic_array<ParticleForce2D>&) override
    {
    }
    void TestParticleTriggers(ParticleTriggerPacket2D*, int32_t, Collider2D* const*, int32_t) override {}
    void ApplyParticleForces(const dynamic_array<ParticleForce2D>&) override {}

    bool blocked = false;
    bool autoSync = true;
    int syncs = 0;
    std::vector<bool> switches;
    PhysicsSceneHandle2D lastScene = -1;
    Vector3f lastOrigin, lastDirection;
    float lastDistance = 0.0f;
    int32_t lastMask = 0;
};

// A 3D physics module whose rays always hit, logging the ray's distance and its sync calls.
class BlockingPhysics3D final : public IPhysics, public IRaycast
{
public:
    void OverlapBoxIntoCollector(int32_t, const Vector3f&, const Vector3f&, const Quaternionf&, int32_t, int32_t, IOverlapCollector&) override {}
    bool GetColliderShapeDescription(Collider&, ColliderShapeDescription&) override { return false; }
    void GetCollidersInChildren(GameObject&, bool, bool, std::vector<Collider*>&) override {}
    void SetRigidbodyState(Rigidbody&, const RigidbodyState&) override {}
    void GetRigidbodyState(Rigidbody&, RigidbodyState&) override {}
    Vector3f GetRigidbodyVelocity(Reder::Component&) override { return Vector3f(0, 0, 0); }
    Vector3f GetGravity() override { return Vector3f(0, -9.81f, 0); }
    bool IsRigidbodyKinematic(Reder::Component&) override { return false; }
    System::Object* CreateManagedCollision(const CollisionRecord&) override { return nullptr; }
    void AutoSyncTransforms() override { ++syncs; }
    bool GetAutoSyncTransforms() override { return autoSync; }
    void SetAutoSyncTransforms(bool on) override { switches.push_back(on); }
    int32_t CreatePhysicsScene() override { return 3; }
    void ReleasePhysicsScene(int32_t) override {}
    bool IsDefaultPhysicsScene(int32_t handle) override { return handle == 3; }
    int32_t GetDefaultPhysicsScene() override { return 3; }
    int32_t GetPhysicsSceneHandle(GameObject&) override { return 3; }

    void CollideParticles(int32_t, const float*, std::vector<ParticleLaneGroup>&, int32_t, const ParticleCollisionParameters&,
                          std::vector<ParticleCollisionRecord>&, std::vector<ParticleForceRecord>&) override {}
    void ApplyParticleForces(const std::vector<ParticleForceRecord>&) override {}
    void TestParticlesAgainstColliders(std::vector<ParticleLaneGroup>&, Collider* const*, size_t) override {}
    bool Raycast(int32_t scene, const Vector3f&, const Vector3f&, int32_t, int32_t, RaycastHit&, float distance) override
    {
        lastScene = scene;
        lastDistance = distance;
        return true;
    }
    void RaycastAll(int32_t, const Vector3f&, const Vector3f&, int32_t, int32_t, std::vector<RaycastHit>&, float) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }

    bool autoSync = true;
    int syncs = 0;
    std::vector<bool> switches;
    int32_t lastScene = -1;
    float lastDistance = 0.0f;
};

class FlareManagerTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        InstallFixedScreen(1000, 500);
        FlareManager::Create();
        // An orthographic camera at the origin looking along +z: x in [-10, 10] and y in [-5, 5]
        // fill the viewport.
        GameObject& cameraObject = MakeGameObject("Camera", {"Transform", "Camera", "FlareLayer"});
        m_Camera = cameraObject.QueryComponent<Camera>();
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(5.0f);
        m_Camera->SetNear(0.3f);
        m_Camera->SetFar(100.0f);
        SetCurrentCamera(m_Camera);
    }
    void TearDown() override
    {
        SetPhysicsManager2D(nullptr);
        SetPhysicsModuleInterface(nullptr);
        SetRaycastInterface(nullptr);
        SetCurrentCamera(nullptr);
        RendererTest::TearDown();
        FlareManager::Destroy();
        RemoveFixedScreen();
    }
    FlareManager& Manager() { return *GetFlareManager(); }
    // A point flare at a world position, on its own GameObject.
    int32_t AddPointFlare(const Vector3f& position, InstanceID flare = 1)
    {
        Transform& transform = *MakeGameObject("Flare", {"Transform"}).GetTransform();
        transform.SetPosition(position);
        const int32_t handle = Manager().AddFlare(0);
        Manager().UpdateFlare(handle, flare, &transform, false, ColorRGBAf(1, 1, 1, 1), 1, 0, 1.0f, 3.0f);
        return handle;
    }
    float Brightness(int32_t handle) { return Manager().GetBrightness(*m_Camera)->at(size_t(handle)); }

    Camera* m_Camera = nullptr;
};

TEST(FlareBrightnessTest, FadesInByTheStepAndOutByHalfOfIt)
{
    float brightness = 0.0f;
    const float fadeIn[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (float expected : fadeIn)
        EXPECT_NEAR(brightness = StepFlareBrightness(brightness, 1.0f, 3.0f * 0.1f), expected, 1e-6f);
    const float fadeOut[] = {0.85f, 0.7f, 0.55f};
    for (float expected : fadeOut)
        EXPECT_NEAR(brightness = StepFlareBrightness(brightness, 0.0f, 3.0f * 0.1f), expected, 1e-6f);
    EXPECT_EQ(StepFlareBrightness(0.1f, 0.0f, 1.0f), 0.0f);
}

TEST_F(FlareManagerTest, PointsOnTheViewportEdgeOrBeyondFarAreOffScreen)
{
    const int32_t inside = AddPointFlare(Vector3f(9.9f, 4.9f, 5.0f));
    const int32_t edges[] = {AddPointFlare(Vector3f(10.0f, 0.0f, 5.0f)), AddPointFlare(Vector3f(-10.0f, 0.0f, 5.0f)),
                             AddPointFlare(Vector3f(0.0f, 5.0f, 5.0f)), AddPointFlare(Vector3f(0.0f, -5.0f, 5.0f))};
    const int32_t beyondFar = AddPointFlare(Vector3f(0.0f, 0.0f, 150.0f));
    Manager().UpdateVisibility(0.1f);
    EXPECT_NEAR(Brightness(inside), 0.3f, 1e-6f);
    for (int32_t handle : edges)
        EXPECT_EQ(Brightness(handle), 0.0f) << handle;
    EXPECT_EQ(Brightness(beyondFar), 0.0f);

    // A directional flare ignores the far plane: it is seen along its direction from the camera.
    Transform& sun = *MakeGameObject("Sun", {"Transform"}).GetTransform();
    const int32_t directional = Manager().AddFlare(1);
    Manager().UpdateFlare(directional, 1, &sun, true, ColorRGBAf(1, 1, 1, 1), 1, 0, 1.0f, 2.0f);
    Manager().UpdateVisibility(0.1f);
    EXPECT_NEAR(Brightness(directional), 0.2f, 1e-6f);
    ExpectVector3(Manager().GetFlares()[size_t(directional)].position, 0, 0, 1);
}

TEST_F(FlareManagerTest, ElevenFlaresAllFadeAcrossTwoBatches)
{
    std::vector<int32_t> handles;
    for (int i = 0; i < 11; ++i)
        handles.push_back(AddPointFlare(Vector3f(float(i) - 5.0f, 0.0f, 5.0f)));
    Manager().UpdateVisibility(0.1f);
    for (int32_t handle : handles)
        EXPECT_NEAR(Brightness(handle), 0.3f, 1e-6f) << handle;
}

TEST_F(FlareManagerTest, NewCamerasAndReusedSlotsStartDark)
{
    const int32_t first = AddPointFlare(Vector3f(0.0f, 0.0f, 5.0f));
    Manager().UpdateVisibility(0.1f);
    ASSERT_GT(Brightness(first), 0.0f);

    GameObject& other = MakeGameObject("Other", {"Transform", "Camera", "FlareLayer"});
    const std::vector<float>* otherBrightness = Manager().GetBrightness(*other.QueryComponent<Camera>());
    ASSERT_NE(otherBrightness, nullptr);
    EXPECT_EQ(*otherBrightness, std::vector<float>{0.0f});

    Manager().RemoveFlare(first);
    EXPECT_EQ(Manager().GetFlares()[0].transform, nullptr);
    EXPECT_EQ(Manager().AddFlare(0), first);
    EXPECT_EQ(Brightness(first), 0.0f);

    // Switching the flare layer off takes the camera out.
    other.QueryComponent<FlareLayer>()->SetEnabled(false);
    EXPECT_EQ(Manager().GetBrightness(*other.QueryComponent<Camera>()), nullptr);
}

TEST_F(FlareManagerTest, AReplacedSourceTransformIsFollowed)
{
    const int32_t handle = AddPointFlare(Vector3f(0.0f, 0.0f, 5.0f));
    GameObject& source = Manager().GetFlares()[size_t(handle)].transform->GetGameObject();
    UI::RectTransform* rect = NewObject<UI::RectTransform>();
    source.ReplaceTransform(*rect);
    EXPECT_EQ(Manager().GetFlares()[size_t(handle)].transform, rect);
}

TEST_F(FlareManagerTest, A2DColliderOccludesWithout3DPhysics)
{
    Physics2DStub physics;
    SetPhysicsManager2D(&physics);
    const int32_t handle = AddPointFlare(Vector3f(0.0f, 0.0f, 8.0f));
    Manager().UpdateFlare(handle, 1, Manager().GetFlares()[0].transform, false, ColorRGBAf(1, 1, 1, 1), 1, 0x4, 1.0f, 3.0f);
    Manager().UpdateVisibility(0.1f);
    EXPECT_NEAR(Brightness(handle), 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(physics.lastDistance, 8.0f);
    ExpectVector3(physics.lastDirection, 0, 0, 1);
    EXPECT_EQ(uint32_t(physics.lastMask), ~0x4u);
    EXPECT_EQ(physics.lastScene, 5) << "the 2D physics scene of the camera's scene is asked";

    physics.blocked = true;
    Manager().UpdateVisibility(0.1f);
    EXPECT_NEAR(Brightness(handle), 0.15f, 1e-6f);
    // The world was brought up to date once and its auto-sync switched off for the jobs only.
    EXPECT_EQ(physics.syncs, 2);
    EXPECT_EQ(physics.switches, (std::vector<bool>{false, true, false, true}));
}

TEST_F(FlareManagerTest, A3DHitOccludesBefore2DIsAsked)
{
    Physics2DStub physics;
    SetPhysicsManager2D(&physics);
    BlockingPhysics3D physics3D;
    SetPhysicsModuleInterface(&physics3D);
    SetRaycastInterface(&physics3D);
    const int32_t handle = AddPointFlare(Vector3f(0.0f, 0.0f, 8.0f));
    Manager().UpdateVisibility(0.1f);
    EXPECT_EQ(Brightness(handle), 0.0f);
    EXPECT_EQ(physics.lastDistance, 0.0f);
    EXPECT_EQ(physics3D.lastScene, 3) << "the camera's scene is asked";
    EXPECT_GT(physics3D.lastDistance, 0.0f);
    // The 3D world too is brought up to date once and its auto-sync switched off for the jobs only.
    EXPECT_EQ(physics3D.syncs, 1);
    EXPECT_EQ(physics3D.switches, (std::vector<bool>{false, true}));
}

// Drawing: the lens-flare shader, a flare asset of two elements and textures of our own.
class FlareDrawTest : public FlareManagerTest
{
protected:
    void SetUp() override
    {
        FlareManagerTest::SetUp();
        GraphicsSettings* settings = Track(NewObject<GraphicsSettings>());
        settings->ResetToDefaults();
        settings->m_LensFlare.m_Mode = 1;
        settings->m_LensFlare.m_Shader.m_InstanceID = ShaderWithPasses("Hidden/Flare", 1)->GetInstanceID();
        SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        FlareManagerTest::TearDown();
    }
    InstanceID MakeTexture()
    {
        Texture2D* texture = Track(NewObject<Texture2D>(kMemTexture));
        texture->ResetToDefaults();
        EXPECT_TRUE(texture->InitStorage(4, 4, kTexFormatRGBA32, 0, 1, 1));
        return texture->GetInstanceID();
    }
    // A flare asset of two elements on a one-cell grid of the texture.
    InstanceID MakeFlare(InstanceID texture)
    {
        Flare* flare = Track(NewObject<Flare>());
        flare->m_FlareTexture = PPtr<Texture>::FromInstanceID(texture);
        flare->m_TextureLayout = 2;
        flare->m_Elements.resize_initialized(2);
        return flare->GetInstanceID();
    }
    size_t DrawCount() { return m_Device.TraceOf({"DrawBuffersWithOffsets"}).size(); }
};

TEST_F(FlareDrawTest, FlaresSharingATextureAreDrawnTogether)
{
    const InstanceID shared = MakeTexture();
    const InstanceID first = MakeFlare(shared), second = MakeFlare(shared), third = MakeFlare(MakeTexture());
    AddPointFlare(Vector3f(1.0f, 0.0f, 5.0f), first);
    AddPointFlare(Vector3f(2.0f, 0.0f, 5.0f), second);

    Manager().UpdateVisibility(0.1f);
    m_Device.ClearTrace();
    Manager().RenderFlares(m_Camera->GetWorldToCameraMatrix());
    EXPECT_EQ(DrawCount(), 1u);

    AddPointFlare(Vector3f(3.0f, 0.0f, 5.0f), third);
    Manager().UpdateVisibility(0.1f);
    m_Device.ClearTrace();
    Manager().RenderFlares(m_Camera->GetWorldToCameraMatrix());
    EXPECT_EQ(DrawCount(), 2u);
    // One range per flare: two quads each, indices local to the flare from its first vertex.
    const std::vector<std::string> draws = m_Device.TraceOf({"DrawBuffersWithOffsets"});
    EXPECT_NE(draws[0].find("{topology 0 first 0 indices 12 base 0 firstVertex 0 vertices 8}, 2,"), std::string::npos) << draws[0];
    EXPECT_NE(draws[1].find("{topology 0 first 48 indices 12 base 16 firstVertex 16 vertices 8}, 1,"), std::string::npos) << draws[1];
}

TEST_F(FlareDrawTest, MissingShaderAssetOrCameraDrawNothing)
{
    const InstanceID flareShader = GetGraphicsSettings().m_LensFlare.m_Shader.m_InstanceID;
    GetGraphicsSettings().m_LensFlare.m_Shader.m_InstanceID = 0;
    AddPointFlare(Vector3f(1.0f, 0.0f, 5.0f), MakeFlare(MakeTexture()));
    AddPointFlare(Vector3f(2.0f, 0.0f, 5.0f), 99); // no such asset
    Manager().UpdateVisibility(0.1f);
    m_Device.ClearTrace();
    Manager().RenderFlares(m_Camera->GetWorldToCameraMatrix());
    EXPECT_EQ(DrawCount(), 0u);

    GetGraphicsSettings().m_LensFlare.m_Shader.m_InstanceID = flareShader;
    Manager().RenderFlares(m_Camera->GetWorldToCameraMatrix());
    EXPECT_EQ(DrawCount(), 1u);
    SetCurrentCamera(nullptr);
    Manager().RenderFlares(m_Camera->GetWorldToCameraMatrix());
    EXPECT_EQ(DrawCount(), 1u);
}

// The camera's halo and flare step draws the flares only while the camera's flare layer is on.
TEST_F(FlareDrawTest, ACameraDrawsItsFlaresWhileItsFlareLayerIsEnabled)
{
    AddPointFlare(Vector3f(1.0f, 0.0f, 5.0f), MakeFlare(MakeTexture()));
    Manager().UpdateVisibility(0.1f);
    ShaderPassContext state;
    m_Device.ClearTrace();
    m_Camera->RenderHalosAndFlares(state, 0, nullptr);
    EXPECT_EQ(DrawCount(), 1u);

    m_Camera->GetGameObjectPtr()->QueryComponent<FlareLayer>()->SetEnabled(false);
    m_Device.ClearTrace();
    m_Camera->RenderHalosAndFlares(state, 0, nullptr);
    EXPECT_EQ(DrawCount(), 0u);
}
// A frame as the player renders it: the sources' records as a light or lens-flare component makes
// them, the render manager rendering the camera with a flare layer.
TEST_F(FlareDrawTest, TheRenderManagersFrameDrawsTheQuadsOfEachRecordsFlareAsset)
{
    CreateRenderManager();
    m_Camera->SetClearFlags(2);
    m_Camera->SetEnabled(false);
    m_Camera->SetEnabled(true);
    Flare* asset = ObjectCast<Flare>(ResolveInstanceID(MakeFlare(MakeTexture())));
    const int32_t light = AddPointFlare(Vector3f(1.0f, 0.0f, 5.0f), asset->GetInstanceID());
    // A record naming an object that is no flare asset: the camera's own GameObject.
    AddPointFlare(Vector3f(2.0f, 0.0f, 5.0f), m_Camera->GetGameObjectPtr()->GetInstanceID());

    // Earlier frames faded it in (this one, without a time manager, steps by nothing).
    SetCurrentCamera(m_Camera);
    Manager().UpdateVisibility(0.1f);
    m_Device.ClearTrace();
    GetRenderManager().RenderCameras(0);
    const std::vector<std::string> draws = m_Device.TraceOf({"DrawBuffersWithOffsets"});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find("indices 12 base 0 firstVertex 0 vertices 8}, 1,"), std::string::npos) << draws[0];
    EXPECT_NEAR(Brightness(light), 0.3f, 1e-6f);

    // The asset destroyed: the record still names it, and nothing is drawn.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), asset));
    DestroyObject(asset);
    m_Device.ClearTrace();
    GetRenderManager().RenderCameras(0);
    EXPECT_EQ(DrawCount(), 0u);
    DestroyRenderManager();
}
// A stored flare asset reads back as written; a truncated one fails and keeps no elements.
TEST_F(FlareDrawTest, AFlareAssetReadsBackItsElementsAndLayout)
{
    Flare& source = *ObjectCast<Flare>(ResolveInstanceID(MakeFlare(MakeTexture())));
    source.m_TextureLayout = 4;
    source.m_UseFog = true;
    source.m_Elements[1].imageIndex = 4;
    source.m_Elements[1].position = 2.0f;
    source.m_Elements[1].color = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    source.m_Elements[1].rotate = true;
    source.m_Elements[1].fade = true;
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(source);

    Flare& read = *Track(NewObject<Flare>());
    ASSERT_TRUE(ReadBinaryBytes(read, bytes));
    EXPECT_EQ(WriteBinaryBytes(read).size(), bytes.size());
    EXPECT_EQ(std::memcmp(WriteBinaryBytes(read).data(), bytes.data(), bytes.size()), 0);
    ASSERT_EQ(read.m_Elements.size(), 2u);
    EXPECT_EQ(read.m_Elements[1].imageIndex, 4);
    EXPECT_FLOAT_EQ(read.m_Elements[1].position, 2.0f);
    EXPECT_FLOAT_EQ(read.m_Elements[1].color.g, 0.25f);
    EXPECT_TRUE(read.m_Elements[1].rotate && read.m_Elements[1].fade && !read.m_Elements[1].zoom);
    EXPECT_EQ(read.m_TextureLayout, 4);
    EXPECT_TRUE(read.m_UseFog);

    dynamic_array<uint8_t> truncated(kMemTempAlloc);
    truncated.assign(bytes.begin(), bytes.begin() + 12);
    Flare& damaged = *Track(NewObject<Flare>());
    LogCapture log;
    EXPECT_FALSE(ReadBinaryBytes(damaged, truncated));
    EXPECT_TRUE(damaged.m_Elements.empty());
}

} // namespace
