#include "engine/player/scenes/LoadSceneOperation.h"
#include "engine/player/scenes/PreloadManager.h"
#include <atomic>
#include <set>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/Mutex.h"
#include "engine/input/HostScreenRequests.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/IEnlighten.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/scenes/PreloadData.h"
#include "engine/player/scenes/RuntimeInitializeOnLoadManager.h"
#include "engine/player/scenes/SceneLoadCallbacks.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/player/scenes/SceneScriptCalls.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/SerializedFile.h"

namespace
{
std::atomic<SceneGIStagingFunction> s_StageSceneGI{nullptr};

// Objects of these classes (and derived ones) in a level file are assets, integrated one by one;
// everything else is a scene object, awoken at activation.
bool IsSceneObjectClass(const TypeRecord* type)
{
    static const char* const kAssetClasses[] = {"Material", "Sprite", "AnimationClip", "Texture", "AudioClip", "Mesh"};
    for (const char* name : kAssetClasses)
    {
        const TypeRecord* base = FindTypeByName(name);
        if (base != nullptr && base->runtimeTypeIndex != kRuntimeTypeIndexUnassigned && type->IsDerivedFrom(base))
            return false;
    }
    return true;
}

void ReadPreloadList(PersistentManager& manager, const core::string& sharedAssetsFile, dynamic_array<InstanceID>& preload)
{
    if (sharedAssetsFile.empty())
        return;
    const InstanceID id = manager.PathAndLocalIDToInstanceID(sharedAssetsFile.c_str(), 1);
    Object* object;
    {
        Mutex::AutoLock lock(GetObjectMutex());
        object = IsRegisteredInstanceID(id) ? ResolveInstanceID(id) : nullptr;
    }
    if (object == nullptr)
        object = manager.FindOrLoadObjectLocked(id);
    // Without the table the list stays empty.
    // A queued object is not registered yet, so its class is asked through its type record.
    if (object == nullptr || !object->GetType()->IsDerivedFrom(TypeOf<PreloadData>()))
        return;
    const PreloadData& table = *static_cast<PreloadData*>(object);
    for (const PPtr<Object>& asset : table.m_Assets)
        preload.push_back(asset.GetInstanceID());
    // A scene of a bundle also needs what its dependency bundles preload for these objects.
    if (IAssetBundle* bundles = GetAssetBundleInterface())
        bundles->CollectPreloadDependencies(table.m_Dependencies, preload, false);
    // Read in file order: scripts first, then by file and local ID.
    OrderObjectsForLoading(preload, false);
}
}

void SetSceneGIStagingFunction(SceneGIStagingFunction function)
{
    s_StageSceneGI.store(function);
}

LoadSceneOperation::LoadSceneOperation(MemLabelId label, SceneRecord& scene, const core::string& levelFile, int32_t mode, bool finishWithinFrame)
    : LoadOperation(label)
    , m_Scene(&scene)
    , m_LevelFile(levelFile)
    , m_AwakeQueue(REDER_NEW(AwakeAfterLoadQueue, label)(label))
    , m_SceneObjects(label)
    , m_Loaded(label)
    , m_Mode(mode)
    , m_FinishWithinFrame(finishWithinFrame)
{
    scene.Retain();
}

LoadSceneOperation::~LoadSceneOperation()
{
    m_Scene->Release();
    REDER_DELETE(m_AwakeQueue, GetMemoryLabel());
}

core::string LoadSceneOperation::GetDescription() const
{
    return core::string("Loading scene ") + m_Scene->GetPath();
}

void LoadSceneOperation::OnObjectLoadedForScene(Object& object, void* operation)
{
    LoadSceneOperation& self = *static_cast<LoadSceneOperation*>(operation);
    self.m_Loaded.push_back(object.GetInstanceID());
    LoadOperation::OnObjectLoaded(object, operation);
}

void LoadSceneOperation::GiveLevelFileTheScenesLabel(PersistentManager& manager)
{
    // The scene's objects are allocated under the scene's label, not the persistent manager's.
    if (!manager.IsStreamLoaded(m_LevelFile.c_str()))
        return;
    if (SerializedFile* file = manager.GetSerializedFile(m_LevelFile.c_str()))
        file->SetObjectMemoryLabel(m_Scene->GetMemoryLabel());
}

void LoadSceneOperation::LoadOnThread()
{
    // Real-time GI waits for this scene's data, staged below once its objects are read.
    SceneGIStagingFunction stageGI = LoadSuspendsRealtimeGI(m_Mode) ? s_StageSceneGI.load() : nullptr;
    IEnlighten* gi = stageGI != nullptr ? GetEnlightenInterface() : nullptr;
    if (gi != nullptr)
        gi->SuspendUntilSceneData();
    PersistentManager& manager = *GetPersistentManager();
    const core::string& sharedAssetsFile = m_Scene->GetSharedAssetsFile();
    dynamic_array<InstanceID> preload(kMemTempAlloc);
    ReadPreloadList(manager, sharedAssetsFile, preload);

    dynamic_array<int64_t> loadList(kMemTempAlloc);
    dynamic_array<bool> isSceneObject(kMemTempAlloc);
    {
        Mutex::AutoLock lock(manager.GetFileLock());
        // The persistent manager opens missing files silently; a scene without its file would
        // load as an empty scene with no word of why.
        m_LevelFileMissing = manager.GetSerializedFile(m_LevelFile.c_str()) == nullptr;
        if (m_LevelFileMissing)
            ErrorString(FormatString("The scene file '%s' of scene '%s' could not be opened", m_LevelFile.c_str(), m_Scene->GetPath().c_str()).c_str());
        // Nothing is logged for it here; the host says what a missing one means for its build.
        m_SharedAssetsMissing = !sharedAssetsFile.empty() && manager.GetSerializedFile(sharedAssetsFile.c_str()) == nullptr;
        dynamic_array<int64_t> localIDs(kMemTempAlloc);
        dynamic_array<const TypeRecord*> classes(kMemTempAlloc);
        manager.GetObjectsAndClassesOfFile(m_LevelFile.c_str(), localIDs, classes);
        for (size_t i = 0; i < localIDs.size(); ++i)
        {
            // Global managers come from "globalgamemanagers" only; unknown classes cannot load.
            if (classes[i] == nullptr || classes[i]->IsDerivedFrom(TypeOf<GlobalGameManager>()))
                continue;
            loadList.push_back(localIDs[i]);
            isSceneObject.push_back(IsSceneObjectClass(classes[i]));
        }
    }

    LoadProgress progress;
    progress.fraction = GetProgressAddress();
    progress.scale = 0.9f;
    progress.total = float(loadList.size() + preload.size());
    progress.callbacks.push_back({&LoadSceneOperation::OnObjectLoadedForScene, this});
    if (!sharedAssetsFile.empty())
    {
        // The table itself is integrated like the other loaded assets.
        const InstanceID tableID = manager.PathAndLocalIDToInstanceID(sharedAssetsFile.c_str(), 1);
        if (manager.FindQueuedObject(tableID) != nullptr)
            m_Loaded.push_back(tableID);
    }
    manager.LoadObjectList(preload.data(), preload.size(), false, &progress);
    GiveLevelFileTheScenesLabel(manager);
    if (!sharedAssetsFile.empty())
        manager.LoadFileCompletely(sharedAssetsFile.c_str(), nullptr, nullptr, -1, 0, &progress);
    QueueForIntegration(m_Loaded.data(), m_Loaded.size());
    m_Loaded.clear();

    dynamic_array<InstanceID> levelIDs(kMemTempAlloc);
    levelIDs.resize_initialized(loadList.size(), 0);
    {
        Mutex::AutoLock lock(manager.GetFileLock());
        GiveLevelFileTheScenesLabel(manager);
        manager.LoadFileCompletely(m_LevelFile.c_str(), loadList.data(), levelIDs.data(), int32_t(loadList.size()),
                                    kLoadFilePreallocateIDs | kLoadFilePreallocateReferences, &progress);
    }

    // Scene objects stay unregistered and unawoken until activation.
    dynamic_array<InstanceID> sceneIDs(kMemTempAlloc);
    dynamic_array<Object*> candidates(kMemTempAlloc);
    for (size_t i = 0; i < levelIDs.size(); ++i)
    {
        Object* object = levelIDs[i] != 0 && isSceneObject[i] ? manager.FindQueuedObject(levelIDs[i]) : nullptr;
        if (object == nullptr)
            continue;
        sceneIDs.push_back(levelIDs[i]);
        candidates.push_back(object);
    }
    manager.TakeObjectsFromQueue(sceneIDs.data(), sceneIDs.size(), *m_AwakeQueue);
    for (size_t i = 0; i < sceneIDs.size(); ++i)
    {
        // Objects whose read did not finish stay with the persistent manager.
        if (manager.FindQueuedObject(sceneIDs[i]) == nullptr)
            m_SceneObjects.push_back(candidates[i]);
    }
    QueueForIntegration(m_Loaded.data(), m_Loaded.size());
    m_Loaded.clear();
    if (gi != nullptr)
        stageGI(m_Scene->GetHandle(), m_Scene->GetPath(), m_SceneObjects.data(), m_SceneObjects.size());

    // Files of asset bundles stay open with their bundle.
    if (!manager.IsStreamNameLoaded(m_LevelFile.c_str()))
        manager.UnloadStream(m_LevelFile.c_str(), false);
    if (!sharedAssetsFile.empty() && !manager.IsStreamNameLoaded(sharedAssetsFile.c_str()))
        manager.UnloadStream(sharedAssetsFile.c_str(), false);
    SetProgress(0.9f);
}

bool LoadSceneOperation::IntegrateStep(float budgetMs)
{
    if (!LoadOperation::IntegrateStep(budgetMs))
        return false;
    if (m_IntegrationSeenComplete || GetStatus() != kThreadPartDone)
        return true;
    // The queues must be seen empty once more in a later call.
    m_IntegrationSeenComplete = true;
    return false;
}

void LoadSceneOperation::FinishOnMainThread()
{
    if (m_LevelFileMissing)
        GetGlobalCallbacks().sceneFileMissing.InvokeCallbacks(*m_Scene, m_LevelFile.c_str());
    if (m_SharedAssetsMissing)
        GetGlobalCallbacks().sceneFileMissing.InvokeCallbacks(*m_Scene, m_Scene->GetSharedAssetsFile().c_str());
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.BeginSceneActivation(*m_Scene);
    LoadOperation::FinishOnMainThread();
    // By ID: scripts may destroy scene objects while they are awoken.
    LoadedSceneData loaded;
    for (Object* object : m_SceneObjects)
        loaded.objects.push_back(object->GetInstanceID());
    switch (m_Mode)
    {
        case kLoadSceneAdditive:
            m_AwakeQueue->RegisterQueuedObjects();
            AwakeSequence();
            break;
        case kLoadSceneFirst:
            WorldSwitch();
            if (GameManager* physics = FindGameManagerByIndex(kManagerPhysicsManager))
                physics->AwakeAfterLoad(kAwakeDefault);
            break;
        default:
            WorldSwitch();
            break;
    }
    for (int32_t slot = kFirstLevelManagerSlot; slot < kFirstLevelManagerSlot + kLevelManagerCount; ++slot)
    {
        if (m_Scene->GetLevelManagerID(slot) != 0)
            loaded.levelManagers.push_back(m_Scene->GetLevelManagerID(slot));
    }
    GetSceneLoadCallbacks().sceneLoaded.InvokeCallbacks(m_Scene->GetHandle(), loaded, m_Mode);
    scenes.SceneLoaded(*m_Scene, m_Mode);
    if (m_Mode == kLoadSceneFirst)
    {
        if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
            ExecuteRuntimeInitializeOnLoadMethods(*manager, false);
    }
    REDER_DELETE(m_AwakeQueue, GetMemoryLabel());
    m_AwakeQueue = REDER_NEW(AwakeAfterLoadQueue, GetMemoryLabel())(GetMemoryLabel());
    m_SceneObjects.clear();
    SetProgress(1.0f);
}

void LoadSceneOperation::WorldSwitch()
{
    // The on-screen keyboard of the scenes that go does not stay open over the new one.
    HostKeyboardLostFocus();
    RuntimeSceneManager& scenes = GetSceneManager();
    // What survives the tear-down is marked as kept out of scenes for its duration.
    std::set<InstanceID> survivors;
    scenes.CollectDontDestroyOnLoadObjects(survivors);
    dynamic_array<InstanceID> marked(kMemTempAlloc);
    for (InstanceID id : survivors)
    {
        Object* object = IsRegisteredInstanceID(id) ? ResolveInstanceID(id) : nullptr;
        if (object == nullptr || (object->GetHideFlags() & kHideFlagDontSave) != 0)
            continue;
        object->SetHideFlags(object->GetHideFlags() | kHideFlagDontSave);
        marked.push_back(id);
    }
    if (void (*prepareAudio)() = GetPlayerModuleHooks().prepareAudioForWorldTearDown)
        prepareAudio();
    DestroySceneObjectsOnLoad();
    for (InstanceID id : marked)
    {
        if (Object* object = IsRegisteredInstanceID(id) ? ResolveInstanceID(id) : nullptr)
            object->SetHideFlags(object->GetHideFlags() & ~uint32_t(kHideFlagDontSave));
    }
    if (GetPlayerHostHooks().resetTouchState != nullptr)
        GetPlayerHostHooks().resetTouchState();

    m_AwakeQueue->RegisterQueuedObjects();
    AwakeSequence();
    CleanupAfterLevelLoad();
    if (m_Mode == kLoadSceneSingle)
        SendLevelWasLoadedToActiveGameObjects(m_Scene->GetBuildIndex());
    if (TimeManager* time = FindTimeManager())
        time->DidLoadScene();
}

void LoadSceneOperation::AwakeSequence()
{
    RuntimeSceneManager& scenes = GetSceneManager();
    m_AwakeQueue->CheckConsistency();
    dynamic_array<Object*> levelManagers(kMemTempAlloc);
    for (Object* object : m_SceneObjects)
    {
        if (GetAwakeOrderQueue(object->GetType()) == 0)
            levelManagers.push_back(object);
    }
    scenes.AttachLevelManagers(*m_Scene, levelManagers);
    if (m_Mode != kLoadSceneAdditive)
        scenes.MakeLevelManagersCurrent(*m_Scene);
    GetGlobalCallbacks().beforeSceneAwake.InvokeCallbacks(m_Scene->GetHandle(), *m_AwakeQueue, m_Mode);
    m_AwakeQueue->AwakeAll(kAwakeAfterLoad);
    GetGlobalCallbacks().afterSceneAwake.InvokeCallbacks(m_Scene->GetHandle(), *m_AwakeQueue, m_Mode);
}
