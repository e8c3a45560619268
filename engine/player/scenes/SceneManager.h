// The scene manager owns the scenes of the running game: one record per scene, the active scene,
// the scene of every root Transform, and the DontDestroyOnLoad scene for objects that survive
// scene changes. It turns a load request (name or build index, single or additive) into a scene
// record and a LoadSceneOperation queued on the preload manager, tears the world down for a
// single load, and reports loads, unloads and changes of the active scene to the engine (global
// callbacks) and to scripts. Main thread only; a record's reference count is atomic because
// loading operations share records with the loading thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <set>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/SceneManagerInterface.h"
#include "engine/objects/Transform.h"

class AwakeAfterLoadQueue;
class GameManager;
class GameObject;
class LoadSceneOperation;
class Object;
typedef int32_t InstanceID;

// The object model knows scenes only as this opaque type (a Transform's scene pointer).
class Scene
{
protected:
    Scene() = default;
    ~Scene() = default;
};

enum LoadSceneMode : int32_t
{
    kLoadSceneSingle = 0,
    kLoadSceneAdditive = 1,
    kLoadSceneFirst = 2, // only the player's first scene
};

// The managed RederEngine.SceneManagement.LoadSceneParameters.
struct LoadSceneParameters
{
    int32_t loadSceneMode = 0;    // 1 additive, anything else single
    int32_t localPhysicsMode = 0; // bit 0: own 2D physics scene, bit 1: own 3D physics scene
};

// First and count of the level-manager slots (OcclusionCullingSettings, RenderSettings,
// LightmapSettings, NavMeshSettings).
inline constexpr int32_t kFirstLevelManagerSlot = 20;
inline constexpr int32_t kLevelManagerCount = 4;

class SceneRecord : public Scene
{
public:
    enum LoadState : int32_t
    {
        kUnloaded = 0,
        kLoading = 1,
        kLoaded = 2,
        kUnloading = 3,
    };

    SceneRecord(MemLabelId label, const core::string& path, const core::string& sharedAssetsFile, int32_t buildIndex);
    ~SceneRecord();
    SceneRecord(const SceneRecord&) = delete;
    SceneRecord& operator=(const SceneRecord&) = delete;

    void Retain();
    // The last reference destroys the record (freed with its label).
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

    MemLabelId GetMemoryLabel() const { return m_Label; }
    int32_t GetHandle() const { return m_Handle; }
    const core::string& GetPath() const { return m_Path; }
    // The path's last component without its extension.
    const core::string& GetName() const { return m_Name; }
    const core::string& GetSharedAssetsFile() const { return m_SharedAssetsFile; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    int32_t GetLoadState() const { return m_LoadState; }
    void SetLoadState(int32_t state) { m_LoadState = state; }
    uint64_t GetSceneMask() const { return 0x8000000000000000ull; }

    // Instance ID of the scene's manager for slot 20-23, or 0.
    InstanceID GetLevelManagerID(int32_t slot) const { return m_LevelManagers[slot - kFirstLevelManagerSlot]; }
    void SetLevelManagerID(int32_t slot, InstanceID id) { m_LevelManagers[slot - kFirstLevelManagerSlot] = id; }

    // Root Transforms in order of arrival.
    int32_t GetRootCount() const;
    Transform* GetFirstRoot() const;
    // The root after this one in its scene's list, or null.
    static Transform* GetNextRoot(Transform& root);
    void AppendRoot(Transform& transform);
    static void UnlinkRoot(Transform& transform);
    // Into takes from's node in the list: the root order stays.
    static void ReplaceRoot(Transform& from, Transform& into);

    int32_t physicsScene3D = 0; // 0 = the world's default physics scene
    int32_t physicsScene2D = 0;

private:
    MemLabelId m_Label;
    std::atomic<int32_t> m_ReferenceCount;
    int32_t m_Handle;
    core::string m_Path;
    core::string m_Name;
    core::string m_SharedAssetsFile;
    int32_t m_BuildIndex;
    int32_t m_LoadState;
    InstanceID m_LevelManagers[kLevelManagerCount];
    TransformRootListNode m_Roots; // sentinel of a circular list
};

class RuntimeSceneManager : public ISceneManager
{
public:
    RuntimeSceneManager();
    ~RuntimeSceneManager() override;

    // Queries.
    virtual SceneRecord* FindSceneByHandle(int32_t handle);
    int32_t GetSceneCount() const { return int32_t(m_Scenes.size()); }
    SceneRecord* GetSceneAt(int32_t index) const { return m_Scenes[size_t(index)]; }
    // The active scene, else the scene being activated, else null.
    SceneRecord* GetCurrentScene() const;
    SceneRecord* GetActiveSceneRecord() const { return m_ActiveScene; }
    SceneRecord& GetDontDestroyOnLoadScene() { return *m_DontDestroyOnLoadScene; }
    // Every scene-list entry whose state is not unloaded.
    void CollectLoadedScenes(dynamic_array<SceneRecord*>& scenes) const;
    // The object of the scene's manager for slot 20-23, or null.
    Object* GetLevelManager(SceneRecord& scene, int32_t slot) const;
    size_t GetLoadingSceneCount() const { return m_Loading.size(); }

    // Loading. Null (with one logged error) when the request does not resolve.
    LoadSceneOperation* LoadSceneByNameOrIndex(const char* name, int32_t buildIndex, const LoadSceneParameters& parameters, bool finishWithinFrame);
    // The caller holds the creation reference of the returned operation; outScene, when given,
    // receives the new record.
    LoadSceneOperation* CreateSceneAndLoad(const core::string& path, const core::string& levelFile, const core::string& sharedAssetsFile,
                                           int32_t buildIndex, int32_t mode, int32_t localPhysicsMode, bool finishWithinFrame,
                                           SceneRecord** outScene = nullptr);
    // CreateSceneAndLoad, then the preload manager finishes every pending operation.
    void LoadSceneNow(const core::string& path, const core::string& levelFile, const core::string& sharedAssetsFile, int32_t buildIndex,
                      int32_t mode, int32_t localPhysicsMode);
    // Start-up: an empty loaded scene with fresh level managers becomes the active scene.
    SceneRecord* CreateEmptyActiveScene();

    // Activation hooks of the scene loading operation.
    void BeginSceneActivation(SceneRecord& scene);
    void AttachLevelManagers(SceneRecord& scene, const dynamic_array<Object*>& levelManagerCandidates);
    void MakeLevelManagersCurrent(SceneRecord& scene);
    void UnloadAllScenesForSingleLoad();
    void CollectDontDestroyOnLoadObjects(std::set<InstanceID>& objects);
    void SceneLoaded(SceneRecord& scene, int32_t mode);

    // Active scene.
    bool MakeSceneActive(SceneRecord& scene);
    bool SwitchActiveScene(SceneRecord* current);

    // Unloading.
    bool UnloadSceneIfAllowed(SceneRecord& scene);
    virtual void MergeSceneInto(SceneRecord& source, SceneRecord& destination);
    void UnloadLoadingScenesAtShutdown();

    // Roots.
    void AddRootToScene(SceneRecord& scene, Transform& transform);
    void RemoveRootFromScene(Transform& transform);
    void NotifyRootChangedScene(GameObject& gameObject, SceneRecord* newScene, SceneRecord* oldScene);
    void DetachAllRoots(SceneRecord& scene);
    bool DontDestroyOnLoad(Object& object);

    // The object model's side.
    Scene* GetSceneBeingLoaded() override;
    Scene* GetActiveScene() override;
    Scene* GetLastLoadedScene() override;
    uint64_t GetSceneCullingMask(Scene& scene) override;
    void AddToSceneRootList(Scene& scene, Transform& transform) override;
    void RemoveFromSceneRootList(Transform& transform) override;
    void ReplaceInSceneRootList(Transform& from, Transform& into) override;
    void OnGameObjectChangedScene(GameObject& gameObject, Scene* newScene, Scene* oldScene) override;
    void BeginUnloadingLoadedScenes() override;
    void FinishUnloadingScenes() override;

private:
    bool CanUnloadScene(SceneRecord& scene);
    void UnloadSceneContents(SceneRecord& scene);
    void DestroyLevelManagers(SceneRecord& scene);
    void RemoveFromSceneList(SceneRecord& scene);
    static void OnSceneUnloaded(int32_t handle);
    static void OnActiveSceneChanged(SceneRecord* previous, SceneRecord* active);

    dynamic_array<SceneRecord*> m_Scenes;
    dynamic_array<SceneRecord*> m_Loading;
    SceneRecord* m_ActiveScene;
    dynamic_array<SceneRecord*> m_ActivationStack;
    SceneRecord* m_DontDestroyOnLoadScene;
};

// A physics module gives a scene loaded with local 2D physics its own physics scene: create answers
// its handle, destroy takes it back when the scene record goes. Null (no module): every scene
// uses the default physics scene, handle 0.
struct LocalPhysicsScene2DHooks
{
    int32_t (*create)();
    void (*destroy)(int32_t handle);
};
void SetLocalPhysicsScene2DHooks(const LocalPhysicsScene2DHooks* hooks);

// The one manager, made by the engine's initialisation list (which also installs it as the
// object model's scene manager) and destroyed by its clean-up.
RuntimeSceneManager& GetSceneManager();
RuntimeSceneManager* FindSceneManager();
void CreateSceneManager();
void DestroySceneManager();

// Resolves a request: by name (bundle scenes first, then the build settings) when the build index
// is -1, else by build index. False when it names no scene.
bool ResolveScenePaths(const char* name, int32_t buildIndex, core::string& path, core::string& levelFile, core::string& sharedAssetsFile,
                       int32_t& resolvedBuildIndex);
