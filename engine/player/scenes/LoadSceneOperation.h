// The preload operation that brings one scene in: the loading thread reads the scene's preload
// table, shared assets and level file without registering anything; the main thread integrates
// the loaded assets a few milliseconds per frame; then, in one step and only when activation is
// allowed, the scene is activated (for a single load after the old world was torn down): its
// objects are registered and awoken in their fixed order, its level managers installed, and the
// load is reported. Progress runs to 0.9 while the files load, stays there until activation, and
// is 1 once the scene is active.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/player/scenes/LoadOperation.h"

class AwakeAfterLoadQueue;
class Object;
class SceneRecord;

// Loads of this kind stage no real-time GI data, so they do not make GI wait for it.
inline constexpr int32_t kLoadSceneKindWithoutGI = 6;
inline bool LoadSuspendsRealtimeGI(int32_t kind)
{
    return kind != kLoadSceneKindWithoutGI;
}
// The GI module's part of a load, on the loading thread once the scene's objects are read: stage
// the scene's GI data from its objects (loaded, not registered, not awoken; the level managers
// among them). While none is installed real-time GI is not made to wait.
typedef void (*SceneGIStagingFunction)(int32_t sceneHandle, const core::string& scenePath, Object* const* objects, size_t count);
void SetSceneGIStagingFunction(SceneGIStagingFunction function);

class PersistentManager;

class LoadSceneOperation : public LoadOperation
{
public:
    // Takes a reference to the scene.
    LoadSceneOperation(MemLabelId label, SceneRecord& scene, const core::string& levelFile, int32_t mode, bool finishWithinFrame);
    ~LoadSceneOperation() override;

    bool GetActivationAllowed() const override { return m_ActivationAllowed.load(std::memory_order_acquire); }
    void SetActivationAllowed(bool allowed) override { m_ActivationAllowed.store(allowed, std::memory_order_release); }
    void LoadOnThread() override;
    // After the thread part ended, the queues must be seen empty twice, so activation comes at
    // the earliest in the frame after the last asset was integrated.
    bool IntegrateStep(float budgetMs) override;
    void FinishOnMainThread() override;
    bool MustFinishThisFrame() const override { return m_FinishWithinFrame; }
    core::string GetDescription() const override;

    SceneRecord& GetScene() const { return *m_Scene; }
    int32_t GetMode() const { return m_Mode; }
    const core::string& GetLevelFile() const { return m_LevelFile; }

private:
    static void OnObjectLoadedForScene(Object& object, void* operation);
    void GiveLevelFileTheScenesLabel(PersistentManager& manager);
    void WorldSwitch();
    void AwakeSequence();

    SceneRecord* m_Scene;
    core::string m_LevelFile;
    AwakeAfterLoadQueue* m_AwakeQueue;
    dynamic_array<Object*> m_SceneObjects; // what the awake queue holds
    dynamic_array<InstanceID> m_Loaded;    // loading thread: loaded and not handed on yet
    int32_t m_Mode;
    std::atomic<bool> m_ActivationAllowed{true};
    bool m_IntegrationSeenComplete = false;
    bool m_FinishWithinFrame;
    // Loading thread, read once its part is done.
    bool m_LevelFileMissing = false;
    bool m_SharedAssetsMissing = false;
};
