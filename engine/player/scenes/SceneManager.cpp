#include "engine/player/scenes/SceneManager.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/objects/IPhysics.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/scenes/LoadSceneOperation.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/player/scenes/SceneScriptCalls.h"
#include "engine/player/scenes/UnusedAssetCollection.h"
#include "engine/serialize/IDCollectorFunctor.h"
#include "engine/serialize/PersistentManager.h"

namespace
{
const LocalPhysicsScene2DHooks* s_LocalPhysicsScene2D = nullptr;

RuntimeSceneManager* s_SceneManager = nullptr;

core::string SceneNameFromPath(const core::string& path)
{
    size_t slash = path.rfind('/');
    core::string name = slash == core::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != core::string::npos)
        name.Resize(dot);
    return name;
}

SceneRecord* AsRecord(Scene* scene)
{
    return static_cast<SceneRecord*>(scene);
}

void MarkLevelManagersAsRoots(GenericSlowGarbageCollector& collector)
{
    RuntimeSceneManager* manager = FindSceneManager();
    if (manager == nullptr)
        return;
    for (int32_t i = 0; i < manager->GetSceneCount(); ++i)
    {
        SceneRecord& scene = *manager->GetSceneAt(i);
        for (int32_t slot = kFirstLevelManagerSlot; slot < kFirstLevelManagerSlot + kLevelManagerCount; ++slot)
            collector.MarkInstanceIDAsRoot(scene.GetLevelManagerID(slot));
    }
}

void InitializeSceneManagerNode(void*)
{
    CreateSceneManager();
}

void CleanupSceneManagerNode(void*)
{
    DestroySceneManager();
}

RuntimeInitializeAndCleanup s_SceneManagerNode(InitializeSceneManagerNode, CleanupSceneManagerNode);
}

// ---------------------------------------------------------------------------------------------
// SceneRecord

SceneRecord::SceneRecord(MemLabelId label, const core::string& path, const core::string& sharedAssetsFile, int32_t buildIndex)
    : m_Label(label)
    , m_ReferenceCount(1)
    , m_Handle(NextInstanceID())
    , m_Path(path)
    , m_Name(SceneNameFromPath(path))
    , m_SharedAssetsFile(sharedAssetsFile)
    , m_BuildIndex(buildIndex)
    , m_LoadState(kUnloaded)
    , m_LevelManagers{}
{
    m_Roots.next = m_Roots.previous = &m_Roots;
}

SceneRecord::~SceneRecord()
{
    // No transform may keep pointing at a dead record.
    while (Transform* root = GetFirstRoot())
        UnlinkRoot(*root);
    if (physicsScene2D != 0 && s_LocalPhysicsScene2D != nullptr)
        s_LocalPhysicsScene2D->destroy(physicsScene2D);
    if (IPhysics* physics = GetPhysicsModuleInterface(); physics != nullptr && physicsScene3D != -1 && !physics->IsDefaultPhysicsScene(physicsScene3D))
        physics->ReleasePhysicsScene(physicsScene3D);
    physicsScene3D = -1;
    physicsScene2D = -1;
}

void SceneRecord::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

void SceneRecord::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    MemLabelId label = m_Label;
    REDER_DELETE(this, label);
}

int32_t SceneRecord::GetRootCount() const
{
    int32_t count = 0;
    for (const TransformRootListNode* node = m_Roots.next; node != &m_Roots; node = node->next)
        ++count;
    return count;
}

Transform* SceneRecord::GetFirstRoot() const
{
    return m_Roots.next != &m_Roots ? m_Roots.next->owner : nullptr;
}

Transform* SceneRecord::GetNextRoot(Transform& root)
{
    // The list's sentinel has no owner.
    return root.GetSceneRootNode().next->owner;
}

void SceneRecord::AppendRoot(Transform& transform)
{
    TransformRootListNode& node = transform.GetSceneRootNode();
    node.previous = m_Roots.previous;
    node.next = &m_Roots;
    m_Roots.previous->next = &node;
    m_Roots.previous = &node;
    transform.SetSceneInternal(this);
}

void SceneRecord::UnlinkRoot(Transform& transform)
{
    TransformRootListNode& node = transform.GetSceneRootNode();
    if (node.IsInList())
    {
        node.previous->next = node.next;
        node.next->previous = node.previous;
        node.next = node.previous = nullptr;
    }
    transform.SetSceneInternal(nullptr);
}

void SceneRecord::ReplaceRoot(Transform& from, Transform& into)
{
    TransformRootListNode& old = from.GetSceneRootNode();
    TransformRootListNode& node = into.GetSceneRootNode();
    if (!old.IsInList() || node.IsInList())
        return;
    node.previous = old.previous;
    node.next = old.next;
    node.previous->next = &node;
    node.next->previous = &node;
    old.next = old.previous = nullptr;
    into.SetSceneInternal(from.GetSceneRootListScene());
    from.SetSceneInternal(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Queries

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemSceneManager), m_Loading(kMemSceneManager), m_ActiveScene(nullptr), m_ActivationStack(kMemSceneManager)
{
    m_DontDestroyOnLoadScene = REDER_NEW(SceneRecord, kMemSceneManager)(kMemSceneManager, core::string("DontDestroyOnLoad"), core::string(), -1);
    m_DontDestroyOnLoadScene->SetLoadState(SceneRecord::kLoaded);
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.sceneUnloaded.RegisterCallback(&RuntimeSceneManager::OnSceneUnloaded);
    callbacks.activeSceneChanged.RegisterCallback(&RuntimeSceneManager::OnActiveSceneChanged);
    callbacks.collectUnusedAssetRoots.RegisterCallback(&MarkLevelManagersAsRoots);
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.sceneUnloaded.UnregisterCallback(&RuntimeSceneManager::OnSceneUnloaded);
    callbacks.activeSceneChanged.UnregisterCallback(&RuntimeSceneManager::OnActiveSceneChanged);
    callbacks.collectUnusedAssetRoots.UnregisterCallback(&MarkLevelManagersAsRoots);
    for (SceneRecord* scene : m_Loading)
        scene->Release();
    for (SceneRecord* scene : m_Scenes)
        scene->Release();
    m_DontDestroyOnLoadScene->Release();
}

SceneRecord* RuntimeSceneManager::FindSceneByHandle(int32_t handle)
{
    for (SceneRecord* scene : m_Scenes)
    {
        if (scene->GetHandle() == handle)
            return scene;
    }
    return handle == m_DontDestroyOnLoadScene->GetHandle() ? m_DontDestroyOnLoadScene : nullptr;
}

SceneRecord* RuntimeSceneManager::GetCurrentScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_ActivationStack.empty() ? nullptr : m_ActivationStack.back();
}

void RuntimeSceneManager::CollectLoadedScenes(dynamic_array<SceneRecord*>& scenes) const
{
    for (SceneRecord* scene : m_Scenes)
    {
        if (scene->GetLoadState() != SceneRecord::kUnloaded)
            scenes.push_back(scene);
    }
}

Object* RuntimeSceneManager::GetLevelManager(SceneRecord& scene, int32_t slot) const
{
    InstanceID id = scene.GetLevelManagerID(slot);
    return id != 0 && IsRegisteredInstanceID(id) ? ResolveInstanceID(id) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Loading

bool ResolveScenePaths(const char* name, int32_t buildIndex, core::string& path, core::string& levelFile, core::string& sharedAssetsFile,
                       int32_t& resolvedBuildIndex)
{
    path.clear();
    levelFile.clear();
    sharedAssetsFile.clear();
    resolvedBuildIndex = -1;
    // A name may be a scene of a loaded scene bundle, whose files the bundle load has read in.
    IAssetBundle* bundles = GetAssetBundleInterface();
    PersistentManager* manager = GetPersistentManager();
    if (buildIndex == -1 && name != nullptr && bundles != nullptr && manager != nullptr)
    {
        if (bundles->ResolveSceneFilePaths(name, path, levelFile, sharedAssetsFile) && manager->IsStreamNameLoaded(levelFile.c_str()) &&
            manager->IsStreamNameLoaded(sharedAssetsFile.c_str()))
            return true;
        path.clear();
        levelFile.clear();
        sharedAssetsFile.clear();
    }
    BuildSettings* settings = FindBuildSettings();
    const int32_t sceneCount = settings != nullptr ? int32_t(settings->scenes.size()) : 0;
    int32_t index = buildIndex;
    if (buildIndex == -1)
        index = settings != nullptr ? settings->GetBuildIndexForScene(core::string(name != nullptr ? name : "")) : -1;
    // Negative indices count as huge.
    if (index < 0 || index >= sceneCount)
        return false;
    path = settings->scenes[size_t(index)];
    levelFile = settings->GetLevelName(index);
    if (path.empty() && levelFile.empty())
        return false;
    sharedAssetsFile = FormatString("sharedassets%d.assets", index);
    resolvedBuildIndex = index;
    return true;
}

LoadSceneOperation* RuntimeSceneManager::LoadSceneByNameOrIndex(const char* name, int32_t buildIndex, const LoadSceneParameters& parameters,
                                                                bool finishWithinFrame)
{
    core::string path, levelFile, sharedAssetsFile;
    int32_t resolvedIndex = -1;
    if (!ResolveScenePaths(name, buildIndex, path, levelFile, sharedAssetsFile, resolvedIndex))
    {
        if (buildIndex >= 0)
            ErrorString(FormatString("Scene with build index: %d couldn't be loaded because it has not been added to the build settings.\nTo add a "
                                     "scene to the build settings use the menu File->Build Settings...",
                                     buildIndex)
                            .c_str());
        else if (name != nullptr && name[0] != '\0')
            ErrorString(FormatString("Scene '%s' couldn't be loaded because it has not been added to the build settings or the AssetBundle has "
                                     "not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings...",
                                     name)
                            .c_str());
        else
            ErrorString(FormatString("Cannot load scene: Invalid scene name (empty string) and invalid build index %d", buildIndex).c_str());
        return nullptr;
    }
    const int32_t mode = parameters.loadSceneMode == kLoadSceneAdditive ? kLoadSceneAdditive : kLoadSceneSingle;
    return CreateSceneAndLoad(path, levelFile, sharedAssetsFile, resolvedIndex, mode, parameters.localPhysicsMode, finishWithinFrame);
}

LoadSceneOperation* RuntimeSceneManager::CreateSceneAndLoad(const core::string& path, const core::string& levelFile, const core::string& sharedAssetsFile,
                                                            int32_t buildIndex, int32_t mode, int32_t localPhysicsMode, bool finishWithinFrame,
                                                            SceneRecord** outScene)
{
    // Scene objects are allocated under the base object label; the record uses it too.
    SceneRecord* scene = REDER_NEW(SceneRecord, kMemBaseObject)(kMemBaseObject, path, sharedAssetsFile, buildIndex);
    if ((localPhysicsMode & 1) != 0 && s_LocalPhysicsScene2D != nullptr)
        scene->physicsScene2D = s_LocalPhysicsScene2D->create();
    if (IPhysics* physics = GetPhysicsModuleInterface(); (localPhysicsMode & 2) != 0 && physics != nullptr)
        scene->physicsScene3D = physics->CreatePhysicsScene();
    m_Scenes.push_back(scene);

    LoadSceneOperation* operation = NewAsyncOperation<LoadSceneOperation>(kMemSceneLoad, *scene, levelFile, mode, finishWithinFrame);
    scene->SetLoadState(SceneRecord::kLoading);
    scene->Retain();
    m_Loading.push_back(scene);

    GetPreloadManager().QueueOperation(operation);
    if (mode == kLoadSceneSingle)
        CreateUnloadUnusedAssetsOperation(true, false)->Release();
    if (outScene != nullptr)
        *outScene = scene;
    return operation;
}

void RuntimeSceneManager::LoadSceneNow(const core::string& path, const core::string& levelFile, const core::string& sharedAssetsFile,
                                       int32_t buildIndex, int32_t mode, int32_t localPhysicsMode)
{
    LoadSceneOperation* operation = CreateSceneAndLoad(path, levelFile, sharedAssetsFile, buildIndex, mode, localPhysicsMode, true);
    GetPreloadManager().FinishAllOperations();
    operation->Release();
}

SceneRecord* RuntimeSceneManager::CreateEmptyActiveScene()
{
    SceneRecord* scene = REDER_NEW(SceneRecord, kMemSceneManager)(kMemSceneManager, core::string(), core::string(), -1);
    m_Scenes.push_back(scene);
    AttachLevelManagers(*scene, dynamic_array<Object*>(kMemTempAlloc));
    scene->SetLoadState(SceneRecord::kLoaded);
    MakeSceneActive(*scene);
    return scene;
}

// ---------------------------------------------------------------------------------------------
// Activation

void RuntimeSceneManager::BeginSceneActivation(SceneRecord& scene)
{
    m_ActivationStack.push_back(&scene);
}

void RuntimeSceneManager::AttachLevelManagers(SceneRecord& scene, const dynamic_array<Object*>& candidates)
{
    const GameManagerTable& table = GetGameManagerTable();
    for (int32_t slot = kFirstLevelManagerSlot; slot < kFirstLevelManagerSlot + kLevelManagerCount; ++slot)
    {
        scene.SetLevelManagerID(slot, 0);
        const TypeRecord* type = table.types[slot];
        if (type == nullptr)
            continue;
        for (Object* object : candidates)
        {
            if (object->GetType() != type)
                continue;
            if (scene.GetLevelManagerID(slot) != 0)
                ErrorString(FormatString("Multiple managers are loaded of type: %s", type->className).c_str());
            else if (type->IsDerivedFrom(TypeOf<LevelGameManager>()))
                scene.SetLevelManagerID(slot, object->GetInstanceID());
        }
        if (scene.GetLevelManagerID(slot) != 0)
            continue;
        Object* created = ProduceObject(type, type, 0, kMemBaseObject, kCreateObjectDefault);
        if (created == nullptr)
            continue;
        created->ResetToDefaults();
        created->AwakeAfterLoad(kAwakeDefault);
        created->SetName(type->className);
        scene.SetLevelManagerID(slot, created->GetInstanceID());
    }
}

void RuntimeSceneManager::MakeLevelManagersCurrent(SceneRecord& scene)
{
    for (int32_t slot = kFirstLevelManagerSlot; slot < kFirstLevelManagerSlot + kLevelManagerCount; ++slot)
    {
        if (GameManager* manager = ObjectCast<GameManager>(GetLevelManager(scene, slot)))
            SetGameManagerByIndex(slot, manager);
    }
}

bool RuntimeSceneManager::MakeSceneActive(SceneRecord& scene)
{
    if (scene.GetLoadState() != SceneRecord::kLoaded || m_ActiveScene == &scene)
        return false;
    SceneRecord* previous = m_ActiveScene;
    m_ActiveScene = &scene;
    MakeLevelManagersCurrent(scene);
    GetGlobalCallbacks().activeSceneChanged.InvokeCallbacks(previous, &scene);
    return true;
}

bool RuntimeSceneManager::SwitchActiveScene(SceneRecord*)
{
    for (SceneRecord* scene : m_Scenes)
    {
        if (scene->GetLoadState() == SceneRecord::kLoaded && scene != m_ActiveScene)
            return MakeSceneActive(*scene);
    }
    ErrorString(FormatString("SwitchActiveScene: Could not find a loaded scene to set as new active scene. Current active scene: '%s'. Please "
                             "report a bug.",
                             m_ActiveScene != nullptr ? m_ActiveScene->GetName().c_str() : "")
                    .c_str());
    return false;
}

void RuntimeSceneManager::SceneLoaded(SceneRecord& scene, int32_t mode)
{
    SceneRecord* top = m_ActivationStack.empty() ? &scene : m_ActivationStack.back();
    top->SetLoadState(SceneRecord::kLoaded);
    for (size_t i = 0; i < m_Loading.size(); ++i)
    {
        if (m_Loading[i] == &scene)
        {
            m_Loading.erase(m_Loading.begin() + i);
            scene.Release();
            break;
        }
    }
    if (!m_ActivationStack.empty())
        m_ActivationStack.pop_back();
    if (m_ActiveScene == nullptr)
        MakeSceneActive(*top);
    CallManagedSceneLoaded(scene.GetHandle(), mode);
}

void RuntimeSceneManager::UnloadAllScenesForSingleLoad()
{
    // A copy: notifications may not change the list, but scripts reached through them could.
    dynamic_array<SceneRecord*> scenes(kMemTempAlloc);
    scenes.assign(m_Scenes.begin(), m_Scenes.end());
    for (SceneRecord* scene : scenes)
    {
        if (scene->GetLoadState() == SceneRecord::kLoaded || scene->GetLoadState() == SceneRecord::kUnloading)
        {
            scene->SetLoadState(SceneRecord::kUnloading);
            GetGlobalCallbacks().sceneUnloaded.InvokeCallbacks(scene->GetHandle());
        }
    }
    dynamic_array<SceneRecord*> kept(kMemSceneManager);
    for (SceneRecord* scene : m_Scenes)
    {
        if (scene->GetLoadState() == SceneRecord::kLoading)
        {
            kept.push_back(scene);
            continue;
        }
        if (scene->GetLoadState() == SceneRecord::kUnloading)
        {
            DestroyLevelManagers(*scene);
            while (Transform* root = scene->GetFirstRoot())
                SceneRecord::UnlinkRoot(*root);
        }
        scene->Release();
    }
    m_Scenes.swap(kept);
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<InstanceID>& objects)
{
    for (Transform* root = m_DontDestroyOnLoadScene->GetFirstRoot(); root != nullptr; root = SceneRecord::GetNextRoot(*root))
    {
        if (GameObject* gameObject = root->GetGameObjectPtr())
            CollectReferencedObjects(*gameObject, objects);
    }
}

// ---------------------------------------------------------------------------------------------
// Unloading

bool RuntimeSceneManager::CanUnloadScene(SceneRecord& scene)
{
    bool listed = false;
    int32_t loadedCount = 0;
    for (SceneRecord* entry : m_Scenes)
    {
        listed = listed || entry == &scene;
        if (entry->GetLoadState() == SceneRecord::kLoaded)
            ++loadedCount;
    }
    if (!listed)
        return false;
    switch (scene.GetLoadState())
    {
        case SceneRecord::kUnloaded: return true;
        case SceneRecord::kLoaded:
            if (loadedCount > 1)
                return true;
            WarningString(FormatString("Unloading the last loaded scene %s(build index: %d), is not supported. Please use "
                                       "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                                       scene.GetPath().c_str(), scene.GetBuildIndex())
                              .c_str());
            return false;
        default: return false;
    }
}

bool RuntimeSceneManager::UnloadSceneIfAllowed(SceneRecord& scene)
{
    if (!CanUnloadScene(scene))
        return false;
    scene.SetLoadState(SceneRecord::kUnloading);
    UnloadSceneContents(scene);
    RemoveFromSceneList(scene);
    return true;
}

void RuntimeSceneManager::UnloadSceneContents(SceneRecord& scene)
{
    if (m_ActiveScene == &scene && !SwitchActiveScene(&scene))
        return;
    while (Transform* root = scene.GetFirstRoot())
    {
        GameObject* gameObject = root->GetGameObjectPtr();
        if (gameObject != nullptr)
            DestroyObjectHighLevel(gameObject);
        // A root whose destruction was refused must not keep the loop going.
        if (scene.GetFirstRoot() == root)
            SceneRecord::UnlinkRoot(*root);
    }
    GetGlobalCallbacks().sceneUnloaded.InvokeCallbacks(scene.GetHandle());
    DestroyLevelManagers(scene);
    scene.SetLoadState(SceneRecord::kUnloaded);
}

void RuntimeSceneManager::DestroyLevelManagers(SceneRecord& scene)
{
    for (int32_t slot = kFirstLevelManagerSlot; slot < kFirstLevelManagerSlot + kLevelManagerCount; ++slot)
    {
        Object* manager = GetLevelManager(scene, slot);
        scene.SetLevelManagerID(slot, 0);
        if (manager == nullptr)
            continue;
        if (FindGameManagerByIndex(slot) == manager)
            SetGameManagerByIndex(slot, nullptr);
        DestroyObjectHighLevel(manager);
    }
}

void RuntimeSceneManager::RemoveFromSceneList(SceneRecord& scene)
{
    for (size_t i = 0; i < m_Scenes.size(); ++i)
    {
        if (m_Scenes[i] == &scene)
        {
            m_Scenes.erase(m_Scenes.begin() + i);
            if (m_ActiveScene == &scene)
                m_ActiveScene = nullptr;
            scene.Release();
            return;
        }
    }
}

void RuntimeSceneManager::MergeSceneInto(SceneRecord& source, SceneRecord& destination)
{
    if (source.GetHandle() == destination.GetHandle())
        return;
    dynamic_array<Transform*> roots(kMemTempAlloc);
    for (Transform* root = source.GetFirstRoot(); root != nullptr; root = SceneRecord::GetNextRoot(*root))
        roots.push_back(root);
    for (Transform* root : roots)
    {
        SceneRecord::UnlinkRoot(*root);
        destination.AppendRoot(*root);
        if (GameObject* gameObject = root->GetGameObjectPtr())
            NotifyRootChangedScene(*gameObject, &destination, &source);
    }
    UnloadSceneIfAllowed(source);
}

void RuntimeSceneManager::UnloadLoadingScenesAtShutdown()
{
    dynamic_array<SceneRecord*> loading(kMemTempAlloc);
    loading.swap(m_Loading);
    for (SceneRecord* scene : loading)
    {
        // The loading list's reference; the scene list's goes with the entry, and the record may
        // live on in its loading operation.
        scene->Release();
        UnloadSceneContents(*scene);
        RemoveFromSceneList(*scene);
    }
}

// ---------------------------------------------------------------------------------------------
// Roots

void RuntimeSceneManager::AddRootToScene(SceneRecord& scene, Transform& transform)
{
    if (!transform.GetSceneRootNode().IsInList())
        scene.AppendRoot(transform);
}

void RuntimeSceneManager::RemoveRootFromScene(Transform& transform)
{
    SceneRecord::UnlinkRoot(transform);
}

void RuntimeSceneManager::DetachAllRoots(SceneRecord& scene)
{
    while (Transform* root = scene.GetFirstRoot())
        SceneRecord::UnlinkRoot(*root);
}

void RuntimeSceneManager::NotifyRootChangedScene(GameObject& gameObject, SceneRecord* newScene, SceneRecord* oldScene)
{
    if (newScene == oldScene || !gameObject.IsActive())
        return;
    const bool physicsDiffers = oldScene != nullptr && newScene != nullptr &&
                                (oldScene->physicsScene2D != newScene->physicsScene2D || oldScene->physicsScene3D != newScene->physicsScene3D);
    if (newScene == nullptr || physicsDiffers)
    {
        // Its physics components move to the right physics scene.
        gameObject.Deactivate(kDeactivateNormal);
        gameObject.Activate();
    }
    GetGlobalCallbacks().gameObjectChangedScene.InvokeCallbacks(gameObject, newScene);
}

bool RuntimeSceneManager::DontDestroyOnLoad(Object& object)
{
    GameObject* gameObject = ObjectCast<GameObject>(&object);
    if (gameObject == nullptr)
    {
        Reder::Component* component = ObjectCast<Reder::Component>(&object);
        gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    }
    if (gameObject == nullptr)
        return false;
    Transform* transform = gameObject->GetTransform();
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        WarningString("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.");
        return false;
    }
    SceneRecord* previous = AsRecord(transform->GetSceneRootListScene());
    if (previous == m_DontDestroyOnLoadScene)
        return true;
    SceneRecord::UnlinkRoot(*transform);
    m_DontDestroyOnLoadScene->AppendRoot(*transform);
    NotifyRootChangedScene(*gameObject, m_DontDestroyOnLoadScene, previous);
    return true;
}

void RuntimeSceneManager::OnSceneUnloaded(int32_t handle)
{
    CallManagedSceneUnloaded(handle);
}

void RuntimeSceneManager::OnActiveSceneChanged(SceneRecord* previous, SceneRecord* active)
{
    CallManagedActiveSceneChanged(previous != nullptr ? previous->GetHandle() : 0, active != nullptr ? active->GetHandle() : 0);
}

// ---------------------------------------------------------------------------------------------
// The object model's side

Scene* RuntimeSceneManager::GetSceneBeingLoaded()
{
    return m_ActivationStack.empty() ? nullptr : m_ActivationStack.back();
}

Scene* RuntimeSceneManager::GetActiveScene()
{
    return GetCurrentScene();
}

uint64_t RuntimeSceneManager::GetSceneCullingMask(Scene& scene)
{
    return static_cast<SceneRecord&>(scene).GetSceneMask();
}

Scene* RuntimeSceneManager::GetLastLoadedScene()
{
    for (size_t i = m_Scenes.size(); i > 0; --i)
    {
        if (m_Scenes[i - 1]->GetLoadState() == SceneRecord::kLoaded)
            return m_Scenes[i - 1];
    }
    return nullptr;
}

void RuntimeSceneManager::AddToSceneRootList(Scene& scene, Transform& transform)
{
    AddRootToScene(*AsRecord(&scene), transform);
}

void RuntimeSceneManager::RemoveFromSceneRootList(Transform& transform)
{
    RemoveRootFromScene(transform);
}

void RuntimeSceneManager::ReplaceInSceneRootList(Transform& from, Transform& into)
{
    SceneRecord::ReplaceRoot(from, into);
}

void RuntimeSceneManager::OnGameObjectChangedScene(GameObject& gameObject, Scene* newScene, Scene* oldScene)
{
    NotifyRootChangedScene(gameObject, AsRecord(newScene), AsRecord(oldScene));
}

void RuntimeSceneManager::BeginUnloadingLoadedScenes()
{
    for (SceneRecord* scene : m_Scenes)
    {
        if (scene->GetLoadState() == SceneRecord::kLoaded)
            scene->SetLoadState(SceneRecord::kUnloading);
    }
}

void RuntimeSceneManager::FinishUnloadingScenes()
{
    UnloadAllScenesForSingleLoad();
}

// ---------------------------------------------------------------------------------------------

void SetLocalPhysicsScene2DHooks(const LocalPhysicsScene2DHooks* hooks)
{
    s_LocalPhysicsScene2D = hooks;
}

RuntimeSceneManager& GetSceneManager()
{
    return *s_SceneManager;
}

RuntimeSceneManager* FindSceneManager()
{
    return s_SceneManager;
}

void CreateSceneManager()
{
    if (s_SceneManager != nullptr)
        return;
    s_SceneManager = REDER_NEW(RuntimeSceneManager, kMemSceneManager)();
    SetSceneManagerInterface(s_SceneManager);
}

void DestroySceneManager()
{
    if (s_SceneManager == nullptr)
        return;
    if (GetSceneManagerInterface() == s_SceneManager)
        SetSceneManagerInterface(nullptr);
    REDER_DELETE(s_SceneManager, kMemSceneManager);
    s_SceneManager = nullptr;
}
