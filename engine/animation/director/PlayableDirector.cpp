#include "engine/animation/director/PlayableDirector.h"

#include <cmath>
#include <limits>
#include "engine/animation/clips/AnimationEvent.h"
#include "engine/animation/clips/Motion.h"
#include "engine/animation/components/AnimationPlayableOutput.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/playables/AudioOutputHooks.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/animation/playables/TexturePlayableOutput.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/textures/RenderTexture.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(PlayableDirector, "PlayableDirector", "", 320, kTypeSealed, PlayableDirector::InitializeClass, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(PlayableDirector)

namespace
{
constexpr const char* kDirectorModuleImage = "RederEngine.DirectorModule.dll";

// The old scene-reference entry: an asset and the scene objects it referred to.
struct DirectorSceneReferences
{
    PPtr<Object> asset;
    dynamic_array<PPtr<GameObject>> sceneReferences{kMemTempAlloc};

    static const char* GetTypeString() { return "DirectorSceneReferences"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(asset, "asset");
        TransferArray(transfer, sceneReferences, "sceneReferences", 12);
    }
};

template<class T>
T* ComponentOfBinding(Object* value)
{
    if (GameObject* gameObject = ObjectCast<GameObject>(value))
        return gameObject->QueryComponent<T>();
    return ObjectCast<T>(value);
}
} // namespace

PlayableDirector::PlayableDirector(MemLabelId label) : Behaviour(label)
{
    m_LateUpdateNode.owner = this;
}

PlayableDirector::~PlayableDirector() = default;

void PlayableDirector::InitializeClass()
{
    RegisterMessageMethod<PlayableDirector, &PlayableDirector::OnMotionDeleted>(kDidDeleteMotion);
}

template<class TransferFunction>
void PlayableDirector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_PlayableAsset, "m_PlayableAsset");
    transfer.Transfer(m_InitialState, "m_InitialState");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_DirectorUpdateMode, "m_DirectorUpdateMode");
    transfer.Transfer(m_InitialTime, "m_InitialTime");
    TransferArray(transfer, m_SceneBindings, "m_SceneBindings", 24);
    transfer.Transfer(m_ExposedReferences, "m_ExposedReferences");
    TransferLegacyFields(transfer);
}

template<class TransferFunction>
void PlayableDirector::TransferLegacyFields(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionSmallerOrEqual(1))
            transfer.Transfer(m_WrapMode, "m_ExtrapolationMode");
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            dynamic_array<DirectorSceneReferences> references(kMemTempAlloc);
            TransferArray(transfer, references, "m_SceneReferences", 16);
            for (const DirectorSceneReferences& entry : references)
            {
                Object* asset = entry.asset.Resolve();
                if (entry.sceneReferences.empty() || asset == nullptr || GetGenericBinding(asset) != nullptr)
                    continue;
                SetGenericBinding(asset, entry.sceneReferences[0].Resolve());
            }
        }
    }
}

// ---- Lifecycle

void PlayableDirector::CleanupBeforeDestroy()
{
    m_MotionLinks.Clear();
    ReleaseGraph();
    Super::CleanupBeforeDestroy();
}

void PlayableDirector::AwakeAfterLoad(AwakeMode mode)
{
    if (mode == kAwakeDefault)
    {
        if (Playable* root = IsHandleValid(m_Graph) ? Playable::FromHandle(m_RootPlayable) : nullptr)
            root->SetTimeWrapMode(TimeWrapMode(m_WrapMode));
    }
    // Reactivation awakes the components again; a deactivated director keeps its time and state.
    if (mode != kAwakeAfterActivation)
    {
        m_CurrentTime = m_InitialTime;
        m_PlayState = m_InitialState;
    }
    Super::AwakeAfterLoad(mode);
}

void PlayableDirector::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_PlayableAsset.Resolve() != nullptr && !IsPlayableAsset(m_PlayableAsset.GetInstanceID()))
        m_PlayableAsset = PPtr<Object>();
}

void PlayableDirector::ResetToDefaults()
{
    Super::ResetToDefaults();
    Stop();
    m_InitialState = 1;
    m_WrapMode = 2;
    m_DirectorUpdateMode = kDirectorUpdateGameTime;
    m_InitialTime = 0.0;
    m_CurrentTime = 0.0;
}

void PlayableDirector::Deactivate(DeactivateMode mode)
{
    if ((int32_t(mode) & 3) != 0)
    {
        Stop();
    }
    else if (IsHandleValid(m_Graph))
    {
        KeepGraphState();
        ReleaseGraph();
    }
    Super::Deactivate(mode);
}

void PlayableDirector::LateUpdate()
{
    StopIfFinished();
}

void PlayableDirector::AddToManager()
{
    if (IsWorldPlaying())
        GetLateBehaviourManagerInstance().Enlist(m_LateUpdateNode, -1);
    if (m_PlayState == 1)
        Play();
}

void PlayableDirector::RemoveFromManager()
{
    BaseBehaviourManager::Delist(m_LateUpdateNode);
    if (!IsHandleValid(m_Graph) || GetEnabled())
        return;
    KeepGraphState();
    if (PlayableGraph* graph = PlayableGraph::FromHandle(m_Graph))
        graph->Stop();
}

void PlayableDirector::KeepGraphState()
{
    if (Playable* root = Playable::FromHandle(m_RootPlayable))
        m_CurrentTime = root->GetTime();
    if (PlayableGraph* graph = PlayableGraph::FromHandle(m_Graph))
        m_PlayState = graph->IsPlaying() ? 1 : 0;
}

void PlayableDirector::OnMotionDeleted(const MessageData&)
{
    ReleaseGraph();
}

// ---- Playing

double PlayableDirector::GetTime() const
{
    Playable* root = IsHandleValid(m_Graph) ? Playable::FromHandle(m_RootPlayable) : nullptr;
    return root != nullptr ? root->GetTime() : m_CurrentTime;
}

void PlayableDirector::Play()
{
    StopIfFinished();
    GameObject* gameObject = GetGameObjectPtr();
    if (!IsHandleValid(m_Graph) && gameObject != nullptr && gameObject->IsActive())
        RebuildGraph();
    StartPlaying();
}

void PlayableDirector::StartPlaying()
{
    PlayableGraph* graph = PlayableGraph::FromHandle(m_Graph);
    GameObject* gameObject = GetGameObjectPtr();
    if (graph == nullptr || gameObject == nullptr || !gameObject->IsActive() || !GetEnabled())
        return;
    m_PlayState = 1;
    const bool wasPlaying = graph->IsPlaying();
    graph->Play();
    if (!wasPlaying)
        SendManagedNotification("SendOnPlayableDirectorPlay");
}

void PlayableDirector::Pause()
{
    PlayableGraph* graph = PlayableGraph::FromHandle(m_Graph);
    if (graph == nullptr)
        return;
    const bool wasPlaying = graph->IsPlaying();
    graph->Stop();
    m_PlayState = 0;
    m_CurrentTime = GetTime();
    if (wasPlaying)
        SendManagedNotification("SendOnPlayableDirectorPause");
}

void PlayableDirector::Stop()
{
    m_PlayState = m_InitialState;
    m_CurrentTime = m_InitialTime;
    const bool hadGraph = IsHandleValid(m_Graph);
    ReleaseGraph();
    if (hadGraph)
        SendManagedNotification("SendOnPlayableDirectorStop");
}

void PlayableDirector::Evaluate()
{
    if (!IsHandleValid(m_Graph))
        RebuildGraph();
    if (!IsHandleValid(m_Graph))
        return;
    GetPlayableGraphManager().EvaluateNow(m_Graph, 0.0);
}

void PlayableDirector::SetTime(double seconds)
{
    m_CurrentTime = seconds;
    Playable* root = IsHandleValid(m_Graph) ? Playable::FromHandle(m_RootPlayable) : nullptr;
    if (root != nullptr)
        root->SetTime(seconds);
}

void PlayableDirector::StopIfFinished()
{
    if (m_WrapMode != kWrapNone)
        return;
    PlayableGraph* graph = PlayableGraph::FromHandle(m_Graph);
    if (graph == nullptr || (graph->GetFlags() & kGraphPlaying) == 0)
        return;
    Playable* root = Playable::FromHandle(m_RootPlayable);
    if (root != nullptr && root->HasFlag(kPlayableDone))
        Stop();
}

void PlayableDirector::SetPlayableAsset(Object* asset)
{
    m_PlayableAsset = PPtr<Object>(asset);
}

int32_t PlayableDirector::GetPlayableAssetInstanceID() const
{
    Object* asset = ResolveInstanceID(m_PlayableAsset.GetInstanceID());
    return asset != nullptr && asset->Is<MonoBehaviour>() ? asset->GetInstanceID() : 0;
}

// ---- The graph

void PlayableDirector::RebuildGraph()
{
    if (m_PlayableAsset.Resolve() == nullptr)
        return;
    ReleaseGraph();
    GameObject* gameObject = GetGameObjectPtr();
    const core::string name = FormatString("%s.PlayableDirector", gameObject != nullptr ? gameObject->GetName() : "");
    m_Graph = PlayableGraph::CreateGraph(name.c_str());
    PlayableGraph* graph = PlayableGraph::FromHandle(m_Graph);
    graph->SetTimeUpdateMode(PlayableTimeUpdateMode(m_DirectorUpdateMode));
    graph->SetResolver(GetOrCreateManagedObject(this));

    double duration = std::numeric_limits<double>::infinity();
    const HPlayable root = CreateRootPlayable(duration);
    Playable* rootPlayable = Playable::FromHandle(root);
    if (rootPlayable == nullptr)
    {
        PlayableGraph::DestroyGraph(m_Graph);
        m_Graph = kNullPlayableHandle;
        ErrorString("PlayableAsset returned a null Playable on Instantiate");
        return;
    }
    m_RootPlayable = root;
    rootPlayable->SetTime(m_CurrentTime);
    rootPlayable->SetTimeWrapMode(TimeWrapMode(m_WrapMode));
    rootPlayable->SetDuration(duration);
    BindOutputs();
    if (graph->GetOutputs().empty())
    {
        ScriptPlayableOutput* output = ScriptPlayableOutput::Create(graph, "root");
        output->SetReferenceObject(m_PlayableAsset.GetInstanceID());
        output->SetSourcePlayable(rootPlayable);
    }
    LinkMotions();
}

HPlayable PlayableDirector::CreateRootPlayable(double& duration)
{
    if (PlayableGraph::FromHandle(m_Graph) == nullptr || !IsPlayableAsset(m_PlayableAsset.GetInstanceID()))
        return kNullPlayableHandle;
    duration = std::numeric_limits<double>::infinity();
    const HPlayable handle = CreatePlayableFromAsset(m_PlayableAsset.GetInstanceID(), m_Graph, GetGameObjectPtr());
    if (Playable* playable = Playable::FromHandle(handle))
    {
        double assetDuration = 0.0;
        if (GetPlayableAssetDuration(m_PlayableAsset.GetInstanceID(), assetDuration))
            duration = assetDuration;
        else
            duration = playable->GetDuration();
    }
    return handle;
}

void PlayableDirector::ReleaseGraph()
{
    PlayableGraph* graph = PlayableGraph::FromHandle(m_Graph);
    if (graph == nullptr)
        return;
    for (PlayableOutput* output : graph->GetOutputs())
    {
        if (auto* animation = dynamic_cast<AnimationPlayableOutput*>(output))
            animation->SetTarget(nullptr);
        else if (auto* texture = dynamic_cast<TexturePlayableOutput*>(output))
            texture->SetTarget(0);
        else if (GetAudioOutputHooks().releaseTarget != nullptr)
            GetAudioOutputHooks().releaseTarget(*output);
    }
    PlayableGraph::DestroyGraph(m_Graph);
    m_RootPlayable = kNullPlayableHandle;
    m_Graph = kNullPlayableHandle;
    m_MotionLinks.Clear();
}

void PlayableDirector::BindOutputs()
{
    PlayableGraph* graph = PlayableGraph::FromHandle(m_Graph);
    for (PlayableOutput* output : graph->GetOutputs())
    {
        Object* reference = ResolveInstanceID(output->GetReferenceObject());
        if (reference == nullptr)
            continue;
        const DirectorGenericBinding* entry = nullptr;
        for (const DirectorGenericBinding& binding : m_SceneBindings)
        {
            if (binding.key.GetInstanceID() == reference->GetInstanceID())
            {
                entry = &binding;
                break;
            }
        }
        Object* value = entry != nullptr ? entry->value.Resolve() : nullptr;
        switch (output->GetOutputKind())
        {
        case kOutputKindAnimation:
            static_cast<AnimationPlayableOutput*>(output)->SetTarget(ComponentOfBinding<Animator>(value));
            break;
        case kOutputKindAudio:
            if (GetAudioOutputHooks().bindTarget != nullptr)
                GetAudioOutputHooks().bindTarget(*output, value);
            break;
        case kOutputKindTexture:
            static_cast<TexturePlayableOutput*>(output)->SetTarget(ObjectCast<RenderTexture>(value) != nullptr ? value->GetInstanceID() : 0);
            break;
        case kOutputKindScript:
            if (value != nullptr)
                output->SetUserData(GetOrCreateManagedObject(value));
            break;
        }
        AddNotificationReceivers(*output);
    }
}

void PlayableDirector::AddNotificationReceivers(PlayableOutput& output)
{
    output.ClearNotificationReceivers();
    Object* bound = GetGenericBinding(ResolveInstanceID(output.GetReferenceObject()));
    GameObject* gameObject = ObjectCast<GameObject>(bound);
    if (gameObject == nullptr)
    {
        Reder::Component* component = ObjectCast<Reder::Component>(bound);
        gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    }
    ManagedClass* receiverInterface = FindManagedClass("RederEngine.CoreModule.dll", "RederEngine.Playables", "INotificationReceiver");
    if (gameObject == nullptr || receiverInterface == nullptr)
        return;
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        System::Object* managed = GetOrCreateManagedObject(&gameObject->GetComponentAtIndex(i));
        if (managed != nullptr && ManagedClassIsSubclassOf(ManagedObjectClass(managed), receiverInterface))
            output.AddNotificationReceiver(managed);
    }
}

void PlayableDirector::LinkMotions()
{
    m_MotionLinks.Clear();
    PlayableGraph* graph = PlayableGraph::FromHandle(m_Graph);
    if (graph == nullptr)
        return;
    graph->ForEachPlayable([this](Playable& playable) {
        // Played assets are engine objects.
        Motion* motion = ObjectCast<Motion>(static_cast<Object*>(playable.GetPlayedAsset()));
        if (motion == nullptr)
            return;
        motion->AddObjectUser(m_MotionLinks);
    });
}

void PlayableDirector::SendManagedNotification(const char* method)
{
    if (FindMonoManager() == nullptr)
        return;
    static ManagedClass* directorClass = nullptr;
    if (directorClass == nullptr)
        directorClass = FindManagedClass(kDirectorModuleImage, "RederEngine.Playables", "PlayableDirector");
    System::Object* managed = GetOrCreateManagedObject(this);
    if (directorClass == nullptr || managed == nullptr)
        return;
    ManagedMethod* callee = FindManagedMethodInClass(directorClass, method, 0, 0);
    if (callee == nullptr)
        return;
    ManagedMethodCall call(managed, callee);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
    if (exception != nullptr)
        LogManagedException(exception, GetInstanceID());
}

// ---- Bindings

Object* PlayableDirector::GetGenericBinding(const Object* key) const
{
    if (key == nullptr)
        return nullptr;
    for (const DirectorGenericBinding& binding : m_SceneBindings)
        if (binding.key.GetInstanceID() == key->GetInstanceID())
            return binding.value.Resolve();
    return nullptr;
}

void PlayableDirector::SetGenericBinding(const Object* key, const Object* value)
{
    if (key == nullptr)
        return;
    for (DirectorGenericBinding& binding : m_SceneBindings)
    {
        if (binding.key.GetInstanceID() == key->GetInstanceID())
        {
            binding.value = PPtr<Object>(value);
            return;
        }
    }
    m_SceneBindings.push_back({PPtr<Object>(key), PPtr<Object>(value)});
}
