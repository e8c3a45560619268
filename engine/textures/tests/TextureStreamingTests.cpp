// Mip streaming on the synchronous job executor: fake renderers and cameras, textures that accept
// every level request, a budget set by each test.
#include <algorithm>
#include <map>
#include <vector>
#include "engine/image/TextureFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/QualitySettings.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureStreaming.h"
#include "engine/textures/tests/TextureFixture.h"

namespace
{
struct FakeRenderer
{
    bool active = true;
    AABB bounds;
    int32_t slot = -1;
    std::vector<Texture2D*> textures;
};

bool RendererActive(void* renderer)
{
    return static_cast<FakeRenderer*>(renderer)->active;
}
AABB RendererBounds(void* renderer)
{
    return static_cast<FakeRenderer*>(renderer)->bounds;
}
int32_t* RendererSlot(void* renderer)
{
    return &static_cast<FakeRenderer*>(renderer)->slot;
}
bool RendererTextures(void* renderer, TextureStreamingReferenceBuilder& builder)
{
    for (Texture2D* texture : static_cast<FakeRenderer*>(renderer)->textures)
        builder.Add(texture, 1.0f, Matrix4x4f(), 1.0f, 1.0f);
    return true;
}

// Renderers by the instance IDs of their own materials' owner.
std::map<InstanceID, FakeRenderer*> s_RenderersByID;
void* ResolveRenderer(InstanceID id)
{
    auto found = s_RenderersByID.find(id);
    return found != s_RenderersByID.end() ? found->second : nullptr;
}

struct Request
{
    Texture2D* texture;
    int mip;
};
std::vector<Request> s_Requests;
bool s_LevelsArrive = false;

bool AcceptRequest(Texture2D& texture, int mip)
{
    s_Requests.push_back({&texture, mip});
    return true;
}
bool LevelArrived(Texture2D&, int)
{
    return s_LevelsArrive;
}
const TextureStreamingTextureOps kFakeTextureOps = {&AcceptRequest, &LevelArrived};

class TextureStreamingTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        GetGraphicsCaps().hasMipStreaming = true;
        quality = NewObject<QualitySettings>();
        if (quality->GetLevelCount() == 0)
            quality->ResetToDefaults();
        SetGameManagerByIndex(kManagerQualitySettings, quality);
        TextureStreamingRendererAccess access;
        access.isActive = &RendererActive;
        access.worldBounds = &RendererBounds;
        access.slot = &RendererSlot;
        access.collectTextures = &RendererTextures;
        access.resolve = &ResolveRenderer;
        SetTextureStreamingRendererAccess(access);
        SetTextureStreamingTextureOps(&kFakeTextureOps);
        s_Requests.clear();
        s_LevelsArrive = false;
    }
    void TearDown() override
    {
        manager.reset();
        s_RenderersByID.clear();
        SetTextureStreamingRendererAccess(TextureStreamingRendererAccess());
        SetTextureStreamingTextureOps(nullptr);
        SetGlobalMipSkip(0, false);
        TextureTest::TearDown();
    }
    QualitySetting& Level() { return quality->GetLevel(quality->GetCurrentIndex()); }

    void Start(float budgetMB)
    {
        manager = std::make_unique<TextureStreamingManager>();
        manager->SetMemoryBudget(budgetMB);
        manager->SetActive(true);
    }
    static Texture2D* MakeTexture(int size, bool streaming = true, uint32_t flags = kTexCreateMips)
    {
        Texture2D* texture = NewObject<Texture2D>();
        EXPECT_TRUE(texture->InitStorage(size, size, kTexFormatRGBA32, flags, 1, -1));
        texture->SetStreamingMipmaps(streaming);
        return texture;
    }
    FakeRenderer& AddRenderer(std::vector<Texture2D*> textures, const Vector3f& center)
    {
        renderers.push_back(std::make_unique<FakeRenderer>());
        FakeRenderer& renderer = *renderers.back();
        renderer.textures = std::move(textures);
        renderer.bounds = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        manager->AddRenderer(&renderer);
        return renderer;
    }
    void Frame(const Vector3f& cameraPosition = Vector3f(0, 0, 0))
    {
        TextureStreamingCamera camera;
        camera.position = cameraPosition;
        camera.pixelHeight = 1080;
        manager->AddCamera(camera);
        manager->Update();
    }
    int RequestedMip(const Texture2D* texture) const
    {
        int mip = -1;
        for (const Request& request : s_Requests)
            if (request.texture == texture)
                mip = request.mip;
        return mip;
    }

    QualitySettings* quality = nullptr;
    std::unique_ptr<TextureStreamingManager> manager;
    std::vector<std::unique_ptr<FakeRenderer>> renderers;
};

TEST_F(TextureStreamingTest, TexturesThatCannotStreamCountAsNonStreamedMemory)
{
    Start(64.0f);
    Texture2D* oneMip = MakeTexture(64, true, 0);
    Texture2D* notStreaming = MakeTexture(64, false);
    Texture2D* released = MakeTexture(64);
    released->Apply(false, true); // drops the CPU pixels
    ASSERT_EQ(released->GetPixelData(), nullptr);
    Texture2D* streamed = MakeTexture(64);

    int64_t expected = 0;
    for (Texture2D* texture : {oneMip, notStreaming, released, streamed})
    {
        manager->AddTexture(*texture);
        if (texture != streamed)
            expected += texture->GetRuntimeMemorySize();
    }
    EXPECT_EQ(manager->GetStats().nonStreamedMemory, expected);
    EXPECT_EQ(manager->GetTable().GetTextureCount(), 1);
    EXPECT_EQ(manager->GetDesiredMip(*oneMip), -1);
    EXPECT_EQ(manager->GetForcedMip(*oneMip), -1);
    EXPECT_EQ(manager->GetForcedMip(*streamed), 255);

    // Removal moves the last non-streamed texture into the freed place.
    EXPECT_TRUE(manager->RemoveTexture(*oneMip));
    EXPECT_EQ(manager->GetStats().nonStreamedMemory, expected - oneMip->GetRuntimeMemorySize());
    EXPECT_EQ(released->GetStreamingSlot(), 0);
    EXPECT_FALSE(manager->RemoveTexture(*oneMip));
    EXPECT_TRUE(manager->RemoveTexture(*streamed));
    EXPECT_EQ(manager->GetTable().GetTextureCount(), 0);
}

// Creation leaves the global manager with the old storage and joins it again with the new, so its
// memory count follows a re-created texture; a reset leaves it.
TEST_F(TextureStreamingTest, CreatingStorageLeavesAndJoinsTheGlobalManager)
{
    CreateTextureStreamingManager();
    TextureStreamingManager& global = *GetTextureStreamingManager();
    global.SetActive(true);
    Texture2D* texture = MakeTexture(64, false);
    EXPECT_GE(texture->GetStreamingSlot(), 0);
    EXPECT_EQ(global.GetStats().nonStreamedMemory, texture->GetRuntimeMemorySize());
    ASSERT_TRUE(texture->InitStorage(16, 16, kTexFormatRGBA32, 0, 1, 1));
    EXPECT_EQ(global.GetStats().nonStreamedMemory, texture->GetRuntimeMemorySize());
    texture->ResetToDefaults();
    EXPECT_EQ(texture->GetStreamingSlot(), -1);
    EXPECT_EQ(global.GetStats().nonStreamedMemory, 0);
    DestroyTextureStreamingManager();
}

TEST_F(TextureStreamingTest, UnseenTexturesEndAtTheMaximumReductionAndSeenOnesAtFullDetail)
{
    Start(64.0f);
    Texture2D* seen = MakeTexture(256);
    Texture2D* unseen = MakeTexture(256);
    manager->AddTexture(*seen);
    manager->AddTexture(*unseen);
    EXPECT_EQ(manager->GetLoadedMip(*seen), 2); // registered while running: starts reduced
    AddRenderer({seen}, Vector3f(0, 0, 0));
    Frame(); // schedules the first job
    Frame(); // applies its results
    EXPECT_EQ(manager->GetDesiredMip(*unseen), 2);
    // The camera is inside the renderer's bounds: the seen texture wants its top level.
    EXPECT_EQ(manager->GetDesiredMip(*seen), 0);
    EXPECT_EQ(RequestedMip(seen), 0);
    EXPECT_EQ(RequestedMip(unseen), -1); // already at the maximum reduction
    EXPECT_EQ(manager->GetInFlightCount(), 1);

    s_LevelsArrive = true;
    Frame();
    EXPECT_EQ(manager->GetLoadedMip(*seen), 0);
    EXPECT_EQ(manager->GetInFlightCount(), 0);
}

// A renderer's own material that samples another texture: the next refresh of the renderer
// references the new texture instead of the old one.
TEST_F(TextureStreamingTest, AMaterialTextureChangeRebuildsItsRenderersReferences)
{
    Start(64.0f);
    Texture2D* before = MakeTexture(256);
    Texture2D* after = MakeTexture(256);
    manager->AddTexture(*before);
    manager->AddTexture(*after);
    FakeRenderer& renderer = AddRenderer({before}, Vector3f(0, 0, 0));
    s_RenderersByID[42] = &renderer;
    Frame();
    Frame();
    EXPECT_EQ(manager->GetDesiredMip(*before), 0);
    EXPECT_EQ(manager->GetDesiredMip(*after), 2);

    renderer.textures = {after};
    manager->OnMaterialTextureChanged(7); // not a registered renderer's
    Frame();
    Frame();
    EXPECT_EQ(manager->GetDesiredMip(*after), 2);

    manager->OnMaterialTextureChanged(42);
    Frame();
    Frame();
    EXPECT_EQ(manager->GetDesiredMip(*after), 0);
    EXPECT_EQ(manager->GetDesiredMip(*before), 2);
}

TEST_F(TextureStreamingTest, CameraInsideTheBoundsAsksForMipZeroRaisedToTheGlobalSkip)
{
    SetGlobalMipSkip(1, false);
    Start(64.0f);
    Texture2D* texture = MakeTexture(256);
    manager->AddTexture(*texture);
    AddRenderer({texture}, Vector3f(0, 0, 0));
    Frame();
    Frame();
    EXPECT_EQ(manager->GetDesiredMip(*texture), 1);
    EXPECT_EQ(RequestedMip(texture), 1);
}

TEST_F(TextureStreamingTest, ZeroBudgetStopsStreamingAndBringsTexturesBackToTheSkip)
{
    Start(64.0f);
    Texture2D* a = MakeTexture(256);
    Texture2D* b = MakeTexture(128);
    manager->AddTexture(*a);
    manager->AddTexture(*b);
    ASSERT_EQ(manager->GetLoadedMip(*a), 2);
    manager->SetMemoryBudget(0.0f);
    EXPECT_FALSE(manager->IsRunning());
    EXPECT_EQ(manager->GetDesiredMip(*a), 0);
    Frame();
    EXPECT_EQ(RequestedMip(a), 0);
    EXPECT_EQ(RequestedMip(b), 0);
    s_LevelsArrive = true;
    s_Requests.clear();
    Frame();
    Frame();
    EXPECT_EQ(manager->GetLoadedMip(*a), 0);
    EXPECT_EQ(manager->GetLoadedMip(*b), 0);
    EXPECT_TRUE(s_Requests.empty());
}

TEST_F(TextureStreamingTest, NoNewRequestsWhileTheFileRequestLimitIsInFlight)
{
    Level().streamingMipmapsMaxFileIORequests = 2;
    Start(64.0f);
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 3; ++i)
    {
        textures.push_back(MakeTexture(256));
        manager->AddTexture(*textures.back());
    }
    AddRenderer(textures, Vector3f(0, 0, 0));
    Frame();
    Frame();
    EXPECT_EQ(s_Requests.size(), 2u);
    EXPECT_EQ(manager->GetInFlightCount(), 2);
    Frame();
    Frame();
    EXPECT_EQ(s_Requests.size(), 2u);
    EXPECT_EQ(manager->GetIssuedRequestCount(), 2u);

    // Once they arrive, the third one is asked for.
    s_LevelsArrive = true;
    Frame();
    Frame();
    EXPECT_EQ(s_Requests.size(), 3u);
}

TEST_F(TextureStreamingTest, NearerTextureKeepsDetailUnderAShortBudget)
{
    // Each full chain of 256 x 256 RGBA32 is about 0.33 MB; both do not fit in 0.5 MB.
    Start(0.5f);
    Texture2D* near = MakeTexture(256);
    Texture2D* far = MakeTexture(256);
    manager->AddTexture(*near);
    manager->AddTexture(*far);
    AddRenderer({near}, Vector3f(0, 0, 1));
    AddRenderer({far}, Vector3f(0, 0, 4));
    Frame();
    Frame();
    EXPECT_EQ(manager->GetResults().textureResults[size_t(near->GetStreamingSlot())].keptMip, 0);
    EXPECT_EQ(manager->GetResults().textureResults[size_t(far->GetStreamingSlot())].keptMip, 1);
    EXPECT_EQ(RequestedMip(near), 0);
    EXPECT_LE(manager->GetStats().desiredMemory, 2 * 349524);
}

TEST_F(TextureStreamingTest, HigherPriorityKeepsDetailOverNearness)
{
    Start(0.5f);
    Texture2D* important = MakeTexture(256);
    Texture2D* near = MakeTexture(256);
    important->SetStreamingMipmapsPriority(1);
    manager->AddTexture(*important);
    manager->AddTexture(*near);
    AddRenderer({important}, Vector3f(0, 0, 4));
    AddRenderer({near}, Vector3f(0, 0, 1));
    Frame();
    Frame();
    EXPECT_EQ(manager->GetResults().textureResults[size_t(important->GetStreamingSlot())].keptMip, 0);
    EXPECT_EQ(manager->GetResults().textureResults[size_t(near->GetStreamingSlot())].keptMip, 1);
}

TEST_F(TextureStreamingTest, RendererSlicesKeepTheirResultsBetweenFrames)
{
    Start(64.0f);
    manager->SetRenderersPerFrame(1);
    Texture2D* a = MakeTexture(256);
    Texture2D* b = MakeTexture(256);
    manager->AddTexture(*a);
    manager->AddTexture(*b);
    AddRenderer({a}, Vector3f(0, 0, 0));
    AddRenderer({b}, Vector3f(0, 0, 0));
    Frame(); // slice 0: the first renderer
    Frame(); // slice 1: the second; slice 0's wishes still count
    Frame();
    EXPECT_EQ(manager->GetResults().jobCount, 2);
    EXPECT_EQ(manager->GetDesiredMip(*a), 0);
    EXPECT_EQ(manager->GetDesiredMip(*b), 0);
}

TEST_F(TextureStreamingTest, ChangesWhileAJobHoldsTheTableGoToACopy)
{
    Start(64.0f);
    Texture2D* first = MakeTexture(64);
    manager->AddTexture(*first);
    TextureStreamingTable& held = manager->GetSharedTable();
    held.AddReference(); // as a running job would
    Texture2D* second = MakeTexture(64);
    manager->AddTexture(*second);
    EXPECT_NE(&manager->GetTable(), &held);
    EXPECT_EQ(held.GetTextureCount(), 1);
    EXPECT_EQ(manager->GetTable().GetTextureCount(), 2);
    held.Release();
}

TEST_F(TextureStreamingTest, RenderersLeaveTheirSlotToTheLastOne)
{
    Start(64.0f);
    Texture2D* texture = MakeTexture(64);
    manager->AddTexture(*texture);
    FakeRenderer& a = AddRenderer({texture}, Vector3f(0, 0, 0));
    FakeRenderer& b = AddRenderer({texture}, Vector3f(0, 0, 0));
    EXPECT_EQ(b.slot, 1);
    EXPECT_TRUE(manager->RemoveRenderer(&a));
    EXPECT_EQ(a.slot, -1);
    EXPECT_EQ(b.slot, 0);
    EXPECT_FALSE(manager->RemoveRenderer(&a));
    EXPECT_EQ(manager->GetTable().GetRenderers().size(), 1u);
}

TEST_F(TextureStreamingTest, RemovingAnIdleReferencedTextureLeavesTheRequestsInFlight)
{
    Level().streamingMipmapsMaxFileIORequests = 1;
    Start(64.0f);
    Texture2D* a = MakeTexture(256);
    Texture2D* b = MakeTexture(256);
    manager->AddTexture(*a);
    manager->AddTexture(*b);
    AddRenderer({a, b}, Vector3f(0, 0, 0));
    Frame();
    Frame();
    ASSERT_EQ(s_Requests.size(), 1u);
    Texture2D* idle = s_Requests[0].texture == a ? b : a;
    EXPECT_TRUE(manager->RemoveTexture(*idle));
    EXPECT_EQ(manager->GetInFlightCount(), 1);
}

TEST_F(TextureStreamingTest, AFrameWithoutAJobReportsOnlyTheNonStreamedMemory)
{
    Start(64.0f);
    Texture2D* streamed = MakeTexture(256);
    Texture2D* plain = MakeTexture(64, false);
    manager->AddTexture(*streamed);
    manager->AddTexture(*plain);
    FakeRenderer& renderer = AddRenderer({streamed}, Vector3f(0, 0, 0));
    Frame();
    Frame();
    EXPECT_GT(manager->GetStats().fullResolutionMemory, plain->GetRuntimeMemorySize());
    manager->RemoveRenderer(&renderer);
    Frame();
    Frame();
    const TextureStreamingStats& stats = manager->GetStats();
    EXPECT_EQ(stats.currentMemory, plain->GetRuntimeMemorySize());
    EXPECT_EQ(stats.desiredMemory, plain->GetRuntimeMemorySize());
    EXPECT_EQ(stats.fullResolutionMemory, plain->GetRuntimeMemorySize());
}

// The shared manager, as the player has it: textures join it as they are made or loaded.
TEST_F(TextureStreamingTest, TexturesJoinTheSharedManagerWithTheirPixelsStillThere)
{
    CreateTextureStreamingManager();
    TextureStreamingManager& shared = *GetTextureStreamingManager();
    shared.SetMemoryBudget(64.0f);
    shared.SetActive(true);

    // Made by script: registered by the storage step, and again with the new size when re-made.
    Texture2D* made = MakeTexture(64, false);
    EXPECT_NE(made->GetStreamingSlot(), -1);
    const int64_t small = shared.GetStats().nonStreamedMemory;
    EXPECT_EQ(small, made->GetRuntimeMemorySize());
    ASSERT_TRUE(made->InitStorage(128, 128, kTexFormatRGBA32, kTexCreateMips, 1, -1));
    EXPECT_EQ(shared.GetStats().nonStreamedMemory, made->GetRuntimeMemorySize());
    EXPECT_GT(made->GetRuntimeMemorySize(), small);

    // Loaded unreadable: it streams, though its upload drops the pixels.
    Texture2D* loaded = MakeTexture(64);
    shared.RemoveTexture(*loaded);
    loaded->SetStreamingMipmaps(true);
    loaded->SetIsReadable(false);
    loaded->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(loaded->GetPixelData(), nullptr);
    EXPECT_EQ(shared.GetTable().GetTextureCount(), 1);
    EXPECT_EQ(shared.GetForcedMip(*loaded), 255);

    // Loaded unreadable without streaming: it drops its pixels after joining, and its
    // destruction still takes back all it added.
    Texture2D* plain = MakeTexture(64, false);
    shared.RemoveTexture(*plain);
    plain->SetIsReadable(false);
    plain->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(plain->GetPixelData(), nullptr);
    EXPECT_GT(shared.GetStats().nonStreamedMemory, made->GetRuntimeMemorySize());

    DestroyObject(made);
    DestroyObject(loaded);
    DestroyObject(plain);
    EXPECT_EQ(shared.GetStats().nonStreamedMemory, 0);
    DestroyTextureStreamingManager();
}
}
