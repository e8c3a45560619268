#include <gtest/gtest.h>
#include "engine/core/time/Clock.h"
#include <algorithm>
#include <regex>
#include <thread>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/IEnlighten.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/objects/IPhysics.h"
#include "engine/player/FirstSceneLoad.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/scenes/LoadSceneOperation.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/player/scenes/SceneLoadCallbacks.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/player/scenes/tests/SceneTestSupport.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"

namespace
{
class SceneManagerTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        SetBuildScenes({"First", "Second"});
    }
    LoadSceneOperation* Load(const char* name, int32_t buildIndex, int32_t mode, bool finishWithinFrame = false)
    {
        LoadSceneParameters parameters;
        parameters.loadSceneMode = mode;
        return GetSceneManager().LoadSceneByNameOrIndex(name, buildIndex, parameters, finishWithinFrame);
    }
    // Loads and finishes at once, as a script's synchronous load does.
    void LoadNow(int32_t buildIndex, int32_t mode)
    {
        LoadSceneOperation* operation = Load("", buildIndex, mode, true);
        ASSERT_NE(operation, nullptr);
        GetPreloadManager().UpdatePreloading();
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
    }
    bool HasLog(const std::string& line) const
    {
        const std::vector<std::string>& log = SceneTestLog();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

TEST_F(SceneManagerTest, UnresolvableRequestsLogOneErrorAndLoadNothing)
{
    struct Case
    {
        const char* name;
        int32_t buildIndex;
        const char* error;
    };
    const char* const kNotInBuild = "couldn't be loaded because it has not been added to the build settings or the AssetBundle has not been "
                                    "loaded.\nTo add a scene to the build settings use the menu File->Build Settings...";
    const Case cases[] = {
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
        {"", -2, "Cannot load scene: Invalid scene name (empty string) and invalid build index -2"},
        {"X", -2, nullptr},
        {"Missing", -1, nullptr},
        {"", 2, "Scene with build index: 2 couldn't be loaded because it has not been added to the build settings.\nTo add a scene to the build "
                "settings use the menu File->Build Settings..."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(Load(c.name, c.buildIndex, kLoadSceneSingle), nullptr) << c.name << c.buildIndex;
        const std::string expected = c.error != nullptr ? std::string(c.error) : "Scene '" + std::string(c.name) + "' " + kNotInBuild;
        EXPECT_EQ(log.Messages(), std::vector<std::string>{expected});
        EXPECT_EQ(GetSceneManager().GetSceneCount(), 0);
        EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
    }
}

TEST_F(SceneManagerTest, AMissingSceneFileIsReportedAndTheSceneLoadsEmpty)
{
    GetSceneManager().CreateEmptyActiveScene();
    LogCapture log;
    LoadNow(1, kLoadSceneAdditive);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"The scene file 'level1' of scene 'Assets/Second.reder' could not be opened"});
    EXPECT_EQ(GetSceneManager().GetSceneAt(1)->GetLoadState(), SceneRecord::kLoaded);
}

TEST_F(SceneManagerTest, ByNameAndByIndexResolveThroughTheBuildSettings)
{
    core::string path, level, shared;
    int32_t index = -1;
    ASSERT_TRUE(ResolveScenePaths("Second", -1, path, level, shared, index));
    EXPECT_EQ(std::string(path.c_str()), "Assets/Second.reder");
    EXPECT_EQ(std::string(level.c_str()), "level1");
    EXPECT_EQ(std::string(shared.c_str()), "sharedassets1.assets");
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(ResolveScenePaths("", 0, path, level, shared, index));
    EXPECT_EQ(std::string(level.c_str()), "level0");
    EXPECT_FALSE(ResolveScenePaths("", -5, path, level, shared, index));
}

TEST_F(SceneManagerTest, SceneCountHasLoadingAndEmptyScenesButNeverDontDestroyOnLoad)
{
    WriteScene(0, {"A"});
    RuntimeSceneManager& scenes = GetSceneManager();
    SceneRecord* empty = scenes.CreateEmptyActiveScene();
    EXPECT_EQ(scenes.GetSceneCount(), 1);
    EXPECT_EQ(scenes.GetActiveSceneRecord(), empty);

    GameObject* keeper = CreateGameObject("Keeper", {"Transform"});
    EXPECT_TRUE(scenes.DontDestroyOnLoad(*keeper));
    LoadSceneOperation* operation = Load("", 0, kLoadSceneAdditive);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(scenes.GetSceneCount(), 2);
    EXPECT_EQ(scenes.GetSceneAt(1)->GetLoadState(), SceneRecord::kLoading);
    const int32_t dontDestroyHandle = scenes.GetDontDestroyOnLoadScene().GetHandle();
    EXPECT_EQ(scenes.FindSceneByHandle(dontDestroyHandle), &scenes.GetDontDestroyOnLoadScene());
    for (int32_t i = 0; i < scenes.GetSceneCount(); ++i)
        EXPECT_NE(scenes.GetSceneAt(i)->GetHandle(), dontDestroyHandle);
    GetPreloadManager().FinishAllOperations();
    operation->Release();
    EXPECT_EQ(scenes.GetSceneCount(), 2);
}

TEST_F(SceneManagerTest, QuittingWhileASceneLoadsLeavesTheRecordToItsOperation)
{
    WriteScene(0, {"A"});
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.CreateEmptyActiveScene();
    LoadSceneOperation* operation = Load("", 0, kLoadSceneAdditive);
    ASSERT_NE(operation, nullptr);
    SceneRecord& loading = operation->GetScene();
    loading.Retain(); // the test's own, so the record can still be read after the shut-down
    EXPECT_EQ(loading.GetReferenceCount(), 4); // scene list, loading list, operation, test

    StopSceneLoading();
    EXPECT_EQ(scenes.GetSceneCount(), 1);
    EXPECT_EQ(loading.GetLoadState(), SceneRecord::kUnloaded);
    EXPECT_EQ(loading.GetReferenceCount(), 2); // the operation's and the test's
    operation->Release();
    EXPECT_EQ(loading.GetReferenceCount(), 1);
    loading.Release();
}

TEST_F(SceneManagerTest, ProgressStaysBelowActivationUntilTheFrameAfterTheLastIntegration)
{
    Texture* texture = NewObject<Texture>();
    texture->SetName("Sky");
    WriteScene(0, {"A", "B"}, {texture});
    DestroyObject(texture);
    GetSceneManager().CreateEmptyActiveScene();

    LoadSceneOperation* operation = Load("", 0, kLoadSceneAdditive);
    ASSERT_NE(operation, nullptr);
    // A step without budget starts the thread and integrates nothing; the frames below begin
    // once the thread part is done, so the last integration cannot come before it.
    GetPreloadManager().ProcessTakenOperation(0, 0);
    while (operation->GetStatus() != PreloadManagerOperation::kThreadPartDone)
    {
        EXPECT_LE(operation->GetProgress(), 0.9f);
        std::this_thread::yield();
    }
    auto integratedTextures = [] {
        dynamic_array<Object*> textures(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Texture>(), textures, false);
        return textures.size();
    };
    ASSERT_EQ(integratedTextures(), 0u);
    // Frames on a clock that stands still: no frame's integration budget runs out, so how many
    // frames the integration takes does not depend on how fast the machine runs.
    ManualClock frozen;
    SetClock(&frozen);
    struct RestoreClock
    {
        ~RestoreClock() { SetClock(nullptr); }
    } restore;
    int32_t frame = 0;
    int32_t lastIntegrationFrame = -1;
    while (!operation->IsDone() && frame < 1000)
    {
        ++frame;
        const size_t before = integratedTextures();
        GetPreloadManager().UpdatePreloading();
        if (integratedTextures() != before)
            lastIntegrationFrame = frame;
        if (!operation->IsDone())
        {
            EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
            EXPECT_EQ(FindGameObjectByName("A"), nullptr);
        }
    }
    ASSERT_NE(lastIntegrationFrame, -1);
    EXPECT_EQ(frame, lastIntegrationFrame + 1);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_NE(FindGameObjectByName("A"), nullptr);
    EXPECT_EQ(SceneTestLog(), (std::vector<std::string>{"Awake A", "Awake B"}));
    operation->Release();
}

TEST_F(SceneManagerTest, HeldActivationKeepsTheSceneAtThreadPartDoneButIntegratesItsAssets)
{
    Texture* texture = NewObject<Texture>();
    WriteScene(0, {"A"}, {texture});
    DestroyObject(texture);
    GetSceneManager().CreateEmptyActiveScene();

    LoadSceneOperation* operation = Load("", 0, kLoadSceneAdditive);
    operation->SetActivationAllowed(false);
    RunFramesUntilThreadPartDone(*operation);
    for (int32_t frame = 0; frame < 20; ++frame)
        GetPreloadManager().UpdatePreloading();
    EXPECT_EQ(operation->GetStatus(), PreloadManagerOperation::kThreadPartDone);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Texture>(), textures, false);
    EXPECT_EQ(textures.size(), 1u);
    EXPECT_TRUE(SceneTestLog().empty());

    operation->SetActivationAllowed(true);
    EXPECT_LE(RunFramesUntilDone(*operation), 2);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(SceneTestLog(), std::vector<std::string>{"Awake A"});
    operation->Release();
}

// Stand-ins for the upload manager: every loaded texture has an upload that ends when the test says.
std::atomic<bool> s_UploadDone{false};
const int s_UploadCommand = 0;
bool FindTextureUpload(const Object& object, const void*& command, uint32_t& fence)
{
    if (!object.Is<Texture>())
        return false;
    command = &s_UploadCommand;
    fence = 7;
    return true;
}
bool IsTextureUploadPending(const void* command, uint32_t fence)
{
    return command == &s_UploadCommand && fence == 7 && !s_UploadDone.load();
}

TEST_F(SceneManagerTest, ATextureWaitsForItsUploadBeforeItIsIntegrated)
{
    Texture* texture = NewObject<Texture>();
    WriteScene(0, {"A"}, {texture});
    DestroyObject(texture);
    GetSceneManager().CreateEmptyActiveScene();
    PlayerModuleHooks& hooks = GetPlayerModuleHooks();
    hooks.findPendingUpload = &FindTextureUpload;
    hooks.isUploadPending = &IsTextureUploadPending;
    s_UploadDone = false;

    LoadSceneOperation* operation = Load("", 0, kLoadSceneAdditive);
    RunFramesUntilThreadPartDone(*operation);
    for (int32_t frame = 0; frame < 20; ++frame)
        GetPreloadManager().UpdatePreloading();
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Texture>(), textures, false);
    EXPECT_TRUE(textures.empty());
    EXPECT_FALSE(operation->IsDone());
    EXPECT_TRUE(SceneTestLog().empty());

    s_UploadDone = true;
    EXPECT_LE(RunFramesUntilDone(*operation), 2);
    CollectObjectsOfType(TypeOf<Texture>(), textures, false);
    EXPECT_EQ(textures.size(), 1u);
    EXPECT_EQ(SceneTestLog(), std::vector<std::string>{"Awake A"});
    operation->Release();
    hooks.findPendingUpload = nullptr;
    hooks.isUploadPending = nullptr;
}

std::vector<int32_t> s_UnloadedHandles;
void CountSceneUnloaded(int32_t handle)
{
    s_UnloadedHandles.push_back(handle);
}

TEST_F(SceneManagerTest, SingleLoadReplacesTheWorldButKeepsWhatMustSurvive)
{
    WriteScene(0, {"Old"});
    WriteScene(1, {"New"});
    RuntimeSceneManager& scenes = GetSceneManager();
    const int32_t emptyHandle = scenes.CreateEmptyActiveScene()->GetHandle();
    LoadNow(0, kLoadSceneAdditive);
    const int32_t oldHandle = scenes.GetSceneAt(1)->GetHandle();

    GameObject* keeper = CreateGameObject("Keeper", {"Transform"});
    GameObject* keeperChild = CreateGameObject("KeeperChild", {"Transform"});
    keeperChild->GetTransform()->SetParent(keeper->GetTransform());
    ASSERT_TRUE(scenes.DontDestroyOnLoad(*keeper->GetTransform()));
    GameObject* flagged = CreateGameObject("Flagged", {"Transform"});
    flagged->SetHideFlags(kHideFlagDontSave);
    CreateGameObject("Doomed", {"Transform"});
    SceneTestLog().clear();

    s_UnloadedHandles.clear();
    GetGlobalCallbacks().sceneUnloaded.RegisterCallback(&CountSceneUnloaded);
    LogCapture log;
    LoadNow(1, kLoadSceneSingle);
    GetGlobalCallbacks().sceneUnloaded.UnregisterCallback(&CountSceneUnloaded);

    EXPECT_EQ(FindGameObjectByName("Keeper"), keeper);
    EXPECT_EQ(FindGameObjectByName("KeeperChild"), keeperChild);
    EXPECT_EQ(keeper->GetHideFlags(), 0u);
    EXPECT_EQ(keeperChild->GetHideFlags(), 0u);
    EXPECT_EQ(FindGameObjectByName("Flagged"), flagged);
    EXPECT_EQ(flagged->GetHideFlags(), uint32_t(kHideFlagDontSave));
    EXPECT_EQ(FindGameObjectByName("Doomed"), nullptr);
    EXPECT_EQ(FindGameObjectByName("Old"), nullptr);
    ASSERT_NE(FindGameObjectByName("New"), nullptr);
    EXPECT_EQ(FindGameObjectByName("New")->GetMemoryLabel().identifier, scenes.GetSceneAt(0)->GetMemoryLabel().identifier)
        << "scene objects are allocated under the scene's label";

    std::sort(s_UnloadedHandles.begin(), s_UnloadedHandles.end());
    std::vector<int32_t> expected{emptyHandle, oldHandle};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(s_UnloadedHandles, expected);
    ASSERT_EQ(scenes.GetSceneCount(), 1);
    EXPECT_EQ(scenes.GetActiveSceneRecord(), scenes.GetSceneAt(0));
    EXPECT_EQ(scenes.GetSceneAt(0)->GetBuildIndex(), 1);

    EXPECT_TRUE(HasLog("OnLevelWasLoaded New 1"));
    EXPECT_TRUE(std::regex_search(log.ConsoleText(), std::regex("(^|\n)UnloadTime: [0-9]+\\.[0-9]{6} ms\n"))) << log.ConsoleText();
    // The unused-asset clean-up queued behind the load has run.
    EXPECT_NE(log.ConsoleText().find("unused Assets to reduce memory usage"), std::string::npos);
}

std::vector<bool>& AudioPreparedWhileOldWorldStood()
{
    static std::vector<bool> s_Calls;
    return s_Calls;
}

TEST_F(SceneManagerTest, AudioPreparesForTheTearDownOfASingleLoadWhileTheOldWorldStands)
{
    WriteScene(0, {"Old"});
    WriteScene(1, {"New"});
    GetSceneManager().CreateEmptyActiveScene();
    LoadNow(0, kLoadSceneSingle);
    AudioPreparedWhileOldWorldStood().clear();
    GetPlayerModuleHooks().prepareAudioForWorldTearDown = [] { AudioPreparedWhileOldWorldStood().push_back(FindGameObjectByName("Old") != nullptr); };
    LoadNow(1, kLoadSceneAdditive);
    EXPECT_TRUE(AudioPreparedWhileOldWorldStood().empty()) << "additive loads tear nothing down";
    LoadNow(0, kLoadSceneSingle);
    GetPlayerModuleHooks().prepareAudioForWorldTearDown = nullptr;
    EXPECT_EQ(AudioPreparedWhileOldWorldStood(), std::vector<bool>{true});
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheWorldSendsNoLevelMessageAndKeepsTheActiveScene)
{
    RenderSettings* first = NewObject<RenderSettings>();
    WriteScene(0, {"Old"}, {first});
    DestroyObject(first);
    RenderSettings* second = NewObject<RenderSettings>();
    WriteScene(1, {"New"}, {second});
    DestroyObject(second);
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.CreateEmptyActiveScene();
    LoadNow(0, kLoadSceneSingle);
    SceneRecord* active = scenes.GetActiveSceneRecord();
    Object* currentSettings = FindGameManagerByIndex(kManagerRenderSettings);
    EXPECT_EQ(currentSettings, scenes.GetLevelManager(*active, kManagerRenderSettings));

    SceneTestLog().clear();
    LoadNow(1, kLoadSceneAdditive);
    EXPECT_NE(FindGameObjectByName("Old"), nullptr);
    EXPECT_NE(FindGameObjectByName("New"), nullptr);
    EXPECT_EQ(SceneTestLog(), std::vector<std::string>{"Awake New"});
    EXPECT_EQ(scenes.GetActiveSceneRecord(), active);
    EXPECT_EQ(scenes.GetSceneCount(), 2);
    EXPECT_EQ(FindGameManagerByIndex(kManagerRenderSettings), currentSettings);
    EXPECT_NE(scenes.GetLevelManager(*scenes.GetSceneAt(1), kManagerRenderSettings), nullptr);
}

std::vector<std::string>& LocalPhysicsCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

TEST_F(SceneManagerTest, AScenesLocalTwoDimensionalPhysicsSceneComesAndGoesWithIt)
{
    LocalPhysicsCalls().clear();
    const LocalPhysicsScene2DHooks hooks = {[] {
                                                LocalPhysicsCalls().push_back("create");
                                                return int32_t(7);
                                            },
                                            [](int32_t handle) { LocalPhysicsCalls().push_back("destroy " + std::to_string(handle)); }};
    SetLocalPhysicsScene2DHooks(&hooks);
    WriteScene(0, {"Shared"});
    WriteScene(1, {"Own"});
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.CreateEmptyActiveScene();
    LoadNow(0, kLoadSceneSingle);
    EXPECT_EQ(scenes.GetActiveSceneRecord()->physicsScene2D, 0);

    LoadSceneParameters parameters;
    parameters.loadSceneMode = kLoadSceneAdditive;
    parameters.localPhysicsMode = 1;
    LoadSceneOperation* operation = GetSceneManager().LoadSceneByNameOrIndex("", 1, parameters, true);
    ASSERT_NE(operation, nullptr);
    GetPreloadManager().UpdatePreloading();
    operation->Release();
    ASSERT_EQ(scenes.GetSceneCount(), 2);
    EXPECT_EQ(scenes.GetSceneAt(1)->physicsScene2D, 7);
    EXPECT_EQ(LocalPhysicsCalls(), std::vector<std::string>{"create"});

    // A single load replaces both scenes; only the local physics scene is given back.
    LoadNow(0, kLoadSceneSingle);
    EXPECT_EQ(LocalPhysicsCalls(), (std::vector<std::string>{"create", "destroy 7"}));
    SetLocalPhysicsScene2DHooks(nullptr);
}

// Records the scene creations and releases the scene manager asks of the 3D physics module.
class LocalScenePhysics : public IPhysics
{
public:
    void OverlapBoxIntoCollector(int32_t, const Vector3f&, const Vector3f&, const Quaternionf&, int32_t, int32_t, IOverlapCollector&) override {}
    bool GetColliderShapeDescription(Collider&, ColliderShapeDescription&) override { return false; }
    void GetCollidersInChildren(GameObject&, bool, bool, std::vector<Collider*>&) override {}
    void SetRigidbodyState(Rigidbody&, const RigidbodyState&) override {}
    void GetRigidbodyState(Rigidbody&, RigidbodyState&) override {}
    Vector3f GetRigidbodyVelocity(Reder::Component&) override { return Vector3f(0, 0, 0); }
    Vector3f GetGravity() override { return Vector3f(0, 0, 0); }
    bool IsRigidbodyKinematic(Reder::Component&) override { return false; }
    System::Object* CreateManagedCollision(const CollisionRecord&) override { return nullptr; }
    void AutoSyncTransforms() override {}
    bool GetAutoSyncTransforms() override { return false; }
    void SetAutoSyncTransforms(bool) override {}
    int32_t CreatePhysicsScene() override
    {
        LocalPhysicsCalls().push_back("create 3D");
        return 5;
    }
    void ReleasePhysicsScene(int32_t handle) override { LocalPhysicsCalls().push_back("release 3D " + std::to_string(handle)); }
    bool IsDefaultPhysicsScene(int32_t handle) override { return handle == 0; }
    int32_t GetDefaultPhysicsScene() override { return 0; }
    int32_t GetPhysicsSceneHandle(GameObject&) override { return 0; }
};

TEST_F(SceneManagerTest, AScenesLocalThreeDimensionalPhysicsSceneComesAndGoesWithIt)
{
    LocalPhysicsCalls().clear();
    LocalScenePhysics physics;
    SetPhysicsModuleInterface(&physics);
    WriteScene(0, {"Shared"});
    WriteScene(1, {"Own"});
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.CreateEmptyActiveScene();
    LoadNow(0, kLoadSceneSingle);
    EXPECT_EQ(scenes.GetActiveSceneRecord()->physicsScene3D, 0);

    LoadSceneParameters parameters;
    parameters.loadSceneMode = kLoadSceneAdditive;
    parameters.localPhysicsMode = 2;
    LoadSceneOperation* operation = GetSceneManager().LoadSceneByNameOrIndex("", 1, parameters, true);
    ASSERT_NE(operation, nullptr);
    GetPreloadManager().UpdatePreloading();
    operation->Release();
    ASSERT_EQ(scenes.GetSceneCount(), 2);
    EXPECT_EQ(scenes.GetSceneAt(1)->physicsScene3D, 5);
    EXPECT_EQ(scenes.GetSceneAt(1)->physicsScene2D, 0);
    EXPECT_EQ(LocalPhysicsCalls(), std::vector<std::string>{"create 3D"});

    // The default scene of the shared one is never given back; the local one is.
    LoadNow(0, kLoadSceneSingle);
    EXPECT_EQ(LocalPhysicsCalls(), (std::vector<std::string>{"create 3D", "release 3D 5"}));
    SetPhysicsModuleInterface(nullptr);
}

void LogBeforeAwake(int32_t, AwakeAfterLoadQueue&, int32_t mode)
{
    SceneTestLog().push_back("before " + std::to_string(mode));
}
void LogAfterAwake(int32_t, AwakeAfterLoadQueue&, int32_t mode)
{
    SceneTestLog().push_back("after " + std::to_string(mode));
}

TEST_F(SceneManagerTest, FirstSceneLoadsDirectlyWithModeTwoAndNoLevelMessage)
{
    WriteScene(0, {"A"});
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.CreateEmptyActiveScene();
    GetGlobalCallbacks().beforeSceneAwake.RegisterCallback(&LogBeforeAwake);
    GetGlobalCallbacks().afterSceneAwake.RegisterCallback(&LogAfterAwake);
    scenes.LoadSceneNow("Assets/First.reder", "level0", "sharedassets0.assets", 0, kLoadSceneFirst, 0);
    GetGlobalCallbacks().beforeSceneAwake.UnregisterCallback(&LogBeforeAwake);
    GetGlobalCallbacks().afterSceneAwake.UnregisterCallback(&LogAfterAwake);

    EXPECT_EQ(SceneTestLog(), (std::vector<std::string>{"before 2", "Awake A", "after 2"}));
    ASSERT_EQ(scenes.GetSceneCount(), 1);
    EXPECT_EQ(scenes.GetActiveSceneRecord()->GetName(), core::string("First"));
    EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
}

TEST_F(SceneManagerTest, SecondLevelManagerOfAClassIsReportedAndTheFirstWins)
{
    RenderSettings* a = NewObject<RenderSettings>();
    RenderSettings* b = NewObject<RenderSettings>();
    WriteScene(0, {"A"}, {a, b});
    DestroyObject(a);
    DestroyObject(b);
    RuntimeSceneManager& scenes = GetSceneManager();
    LogCapture log;
    LoadNow(0, kLoadSceneAdditive);
    const std::vector<std::string> messages = log.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), std::string("Multiple managers are loaded of type: RenderSettings")), 1);
    dynamic_array<Object*> settings(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<RenderSettings>(), settings, true);
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(scenes.GetLevelManager(*scenes.GetActiveSceneRecord(), kManagerRenderSettings), settings[0]);
}

TEST_F(SceneManagerTest, EmptyStartSceneGetsFreshLevelManagers)
{
    RuntimeSceneManager& scenes = GetSceneManager();
    SceneRecord* empty = scenes.CreateEmptyActiveScene();
    Object* settings = scenes.GetLevelManager(*empty, kManagerRenderSettings);
    ASSERT_NE(settings, nullptr);
    EXPECT_STREQ(settings->GetName(), "RenderSettings");
    EXPECT_EQ(FindGameManagerByIndex(kManagerRenderSettings), settings);
    // Classes this build does not register leave their slots empty.
    EXPECT_EQ(empty->GetLevelManagerID(kManagerLightmapSettings), 0);
}

TEST_F(SceneManagerTest, DontDestroyOnLoadAcceptsRootsOnly)
{
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.CreateEmptyActiveScene();
    GameObject* root = CreateGameObject("Root", {"Transform"});
    GameObject* child = CreateGameObject("Child", {"Transform"});
    child->GetTransform()->SetParent(root->GetTransform());
    Texture* texture = NewObject<Texture>();

    LogCapture log;
    EXPECT_FALSE(scenes.DontDestroyOnLoad(*child));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"DontDestroyOnLoad only work for root GameObjects or components on root GameObjects."});
    log.Clear();
    EXPECT_FALSE(scenes.DontDestroyOnLoad(*texture));
    EXPECT_TRUE(scenes.DontDestroyOnLoad(*root));
    EXPECT_TRUE(scenes.DontDestroyOnLoad(*root->GetTransform()));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(root->GetTransform()->GetSceneRootListScene(), &scenes.GetDontDestroyOnLoadScene());
    EXPECT_EQ(scenes.GetDontDestroyOnLoadScene().GetRootCount(), 1);
}

TEST_F(SceneManagerTest, TheLastLoadedSceneCannotBeUnloaded)
{
    RuntimeSceneManager& scenes = GetSceneManager();
    SceneRecord* only = scenes.CreateEmptyActiveScene();
    LogCapture log;
    EXPECT_FALSE(scenes.UnloadSceneIfAllowed(*only));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unloading the last loaded scene (build index: -1), is not supported. Please use "
                                                       "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene."});
    EXPECT_EQ(scenes.GetSceneCount(), 1);
}

struct SceneLoadRecord
{
    int32_t handle = 0;
    int32_t mode = -1;
    std::vector<InstanceID> levelManagers, objects;
};
SceneLoadRecord& LastSceneLoad()
{
    static SceneLoadRecord s_Record;
    return s_Record;
}
void RecordSceneLoad(int32_t handle, const LoadedSceneData& scene, int32_t mode)
{
    LastSceneLoad() = {handle, mode, std::vector<InstanceID>(scene.levelManagers.begin(), scene.levelManagers.end()),
                       std::vector<InstanceID>(scene.objects.begin(), scene.objects.end())};
}

TEST_F(SceneManagerTest, SceneLoadListGetsTheScenesManagersObjectsAndMode)
{
    WriteScene(0, {"Old"});
    RenderSettings* settings = NewObject<RenderSettings>();
    WriteScene(1, {"New"}, {settings});
    DestroyObject(settings);
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.CreateEmptyActiveScene();
    LoadNow(0, kLoadSceneSingle);
    GetSceneLoadCallbacks().sceneLoaded.RegisterCallback(&RecordSceneLoad);
    LoadNow(1, kLoadSceneAdditive);
    GetSceneLoadCallbacks().sceneLoaded.UnregisterCallback(&RecordSceneLoad);

    const SceneLoadRecord& load = LastSceneLoad();
    SceneRecord* added = scenes.GetSceneAt(1);
    EXPECT_EQ(load.handle, added->GetHandle());
    EXPECT_EQ(load.mode, kLoadSceneAdditive);
    const InstanceID settingsID = scenes.GetLevelManager(*added, kManagerRenderSettings)->GetInstanceID();
    EXPECT_EQ(load.levelManagers, std::vector<InstanceID>{settingsID});
    const InstanceID newID = FindGameObjectByName("New")->GetInstanceID();
    EXPECT_NE(std::find(load.objects.begin(), load.objects.end(), newID), load.objects.end());
    EXPECT_EQ(std::find(load.objects.begin(), load.objects.end(), FindGameObjectByName("Old")->GetInstanceID()), load.objects.end());
}

// What a scene load asks of the real-time GI module and of its loading-thread staging step.
class SceneLoadGIRecorder : public IEnlighten
{
public:
    bool SetEmissive(int32_t, const ColorRGBAf&) override { return false; }
    bool QueueRendererSystem(int32_t) override { return false; }
    void GetSceneGIFolder(int32_t, core::string&) override {}
    void ReloadScene(int32_t) override {}
    void SyncSceneSystems(int32_t, const core::string&, const EnlightenSceneMapping&) override {}
    bool StageSceneData(int32_t, const core::string&, const EnlightenSceneMapping&) override { return true; }
    void QueueAllSystems() override {}
    void InvalidateEnvironment() override {}
    void SuspendUntilSceneData() override { Calls().push_back("suspend"); }
    bool IsConverged() override { return true; }
    bool GetSynchronousMode() override { return false; }
    void SetSynchronousMode(bool) override {}
    int32_t GetEnvironmentResolution() override { return 0; }
    bool SetEnvironmentData(const float*, size_t) override { return true; }
    size_t GetPendingCaptureCount() override { return 0; }
    void AddFrameLights(const LightData* const*, size_t) override {}

    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> s_Calls;
        return s_Calls;
    }
    static void Stage(int32_t, const core::string& scenePath, Object* const* objects, size_t count)
    {
        bool hasRenderSettings = false;
        for (size_t i = 0; i < count; ++i)
            hasRenderSettings |= objects[i]->GetType()->IsDerivedFrom(TypeOf<RenderSettings>());
        Calls().push_back(std::string("stage ") + scenePath.c_str() + (hasRenderSettings ? " with settings" : "") +
                          (std::this_thread::get_id() == MainThread() ? " on the main thread" : ""));
    }
    static std::thread::id& MainThread()
    {
        static std::thread::id s_Main;
        return s_Main;
    }
};

TEST_F(SceneManagerTest, LoadsOfEveryKindButSixMakeRealtimeGIWaitAndStageItsDataOnTheLoadingThread)
{
    RenderSettings* settings = NewObject<RenderSettings>();
    WriteScene(0, {"Lit"}, {settings});
    DestroyObject(settings);
    GetSceneManager().CreateEmptyActiveScene();
    SceneLoadGIRecorder gi;
    SceneLoadGIRecorder::MainThread() = std::this_thread::get_id();
    SetEnlightenInterface(&gi);
    SetSceneGIStagingFunction(&SceneLoadGIRecorder::Stage);
    const std::vector<std::string> waits = {"suspend", "stage First with settings"};
    for (int32_t kind : {int32_t(kLoadSceneSingle), int32_t(kLoadSceneAdditive), kLoadSceneKindWithoutGI})
    {
        SceneLoadGIRecorder::Calls().clear();
        LoadSceneOperation* operation =
            GetSceneManager().CreateSceneAndLoad(core::string("First"), core::string("level0"), core::string(), 0, kind, 0, true);
        GetPreloadManager().FinishAllOperations();
        operation->Release();
        EXPECT_EQ(SceneLoadGIRecorder::Calls(), kind == kLoadSceneKindWithoutGI ? std::vector<std::string>() : waits) << kind;
    }
    // Without a staging step GI is never made to wait.
    SetSceneGIStagingFunction(nullptr);
    SceneLoadGIRecorder::Calls().clear();
    LoadNow(0, kLoadSceneAdditive);
    EXPECT_TRUE(SceneLoadGIRecorder::Calls().empty());
    SetEnlightenInterface(nullptr);
}

}  // namespace
