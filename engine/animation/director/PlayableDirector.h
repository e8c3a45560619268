// The component that plays a PlayableAsset: it asks the asset to build a playable graph, keeps the
// graph's time while no graph exists, plays, pauses, stops and evaluates it, and stops itself at
// the end when it does not wrap. Its two tables (DirectorReferences) connect the asset to scene
// objects: outputs get their targets from the generic bindings when the graph is built, and the
// graph's exposed references resolve through the director.
#pragma once
#include <cstdint>
#include "engine/animation/director/DirectorReferences.h"
#include "engine/animation/playables/PlayableHandles.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/BehaviourManager.h"
#include "engine/objects/ObjectLinks.h"

class PlayableOutput;
struct MessageData;

enum DirectorUpdateMode : int32_t
{
    kDirectorUpdateDSPClock = 0,
    kDirectorUpdateGameTime = 1,
    kDirectorUpdateUnscaledGameTime = 2,
    kDirectorUpdateManual = 3,
};

class PlayableDirector : public Behaviour
{
    REDER_DECLARE_CLASS(PlayableDirector, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit PlayableDirector(MemLabelId label);
    ~PlayableDirector() override;

    // Registers the answer to "OnDidDeleteMotion".
    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(DeactivateMode mode) override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // The root playable's time while it exists, else the kept time.
    virtual double GetTime() const;
    // Nothing here calls it; kept for the callers that ask a director for it.
    virtual int32_t GetDirectorKind() const { return 3; }

    void Play();
    void Pause();
    void Stop();
    void Evaluate();
    void SetTime(double seconds);

    void SetPlayableAsset(Object* asset);
    // The asset's instance ID when it is a script object, else 0.
    int32_t GetPlayableAssetInstanceID() const;
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    int32_t GetInitialState() const { return m_InitialState; }
    void SetInitialState(int32_t state) { m_InitialState = state; }
    double GetInitialTime() const { return m_InitialTime; }
    void SetInitialTime(double seconds) { m_InitialTime = seconds; }
    int32_t GetUpdateMode() const { return m_DirectorUpdateMode; }
    void SetUpdateMode(int32_t mode) { m_DirectorUpdateMode = mode; }
    int32_t GetPlayState() const { return m_PlayState; }
    const HPlayableGraph& GetGraphHandle() const { return m_Graph; }
    const HPlayable& GetRootPlayableHandle() const { return m_RootPlayable; }

    // Generic bindings: the first entry with a key decides.
    Object* GetGenericBinding(const Object* key) const;
    void SetGenericBinding(const Object* key, const Object* value);
    const dynamic_array<DirectorGenericBinding>& GetGenericBindings() const { return m_SceneBindings; }
    Object* GetReferenceValue(int32_t id, bool& found) const { return m_ExposedReferences.GetReferenceValue(id, found); }
    ExposedReferenceTable& GetExposedReferences() { return m_ExposedReferences; }
    size_t GetLinkedMotionCount() const { return size_t(m_MotionLinks.GetCount()); }

private:
    template<class TransferFunction>
    void TransferLegacyFields(TransferFunction& transfer);
    void OnMotionDeleted(const MessageData& data);

    void RebuildGraph();
    HPlayable CreateRootPlayable(double& duration);
    void ReleaseGraph();
    void BindOutputs();
    void AddNotificationReceivers(PlayableOutput& output);
    void LinkMotions();
    void StartPlaying();
    void StopIfFinished();
    // The graph's state when it goes: its time and whether it played.
    void KeepGraphState();
    void SendManagedNotification(const char* method);

    PPtr<Object> m_PlayableAsset;
    int32_t m_InitialState = 1;
    int32_t m_WrapMode = 2;
    int32_t m_DirectorUpdateMode = kDirectorUpdateGameTime;
    double m_InitialTime = 0.0;
    dynamic_array<DirectorGenericBinding> m_SceneBindings{kMemDirector};
    ExposedReferenceTable m_ExposedReferences;

    double m_CurrentTime = 0.0;
    int32_t m_PlayState = 1;
    HPlayableGraph m_Graph = kNullPlayableHandle;
    HPlayable m_RootPlayable = kNullPlayableHandle;
    // The Motions the graph plays; each lists the director among its users.
    ObjectLinkList m_MotionLinks{this};
    BehaviourListNode m_LateUpdateNode;
};
