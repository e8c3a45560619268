#include "engine/audio/Director/AudioPlayableOutput.h"

#include "engine/animation/playables/AudioOutputHooks.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Director/AudioPlayable.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/GameObject.h"
#include "engine/scripting/runtime/ManagedLookup.h"

namespace
{
constexpr const char* kOutputFile = "Modules/Audio/Public/Director/AudioPlayableOutput";

AudioPlayable& Current(const AudioTraversalData& data)
{
    return *static_cast<AudioPlayable*>(data.playable);
}

void MarkForRefresh(FMOD::ChannelGroup* group)
{
    if (group != nullptr)
        CheckFMODResult(group->setUserData(reinterpret_cast<void*>(CHANNELGROUP_REFRESH_REQUIRED)), kOutputFile, __LINE__,
                        "m_ChannelGroup->setUserData(CHANNELGROUP_REFRESH_REQUIRED)");
}

// The group the playable's sound goes into when it has none of its own.
FMOD::ChannelGroup* TargetGroup(const AudioTraversalData& data)
{
    if (data.audioParent != nullptr && data.audioParent->m_ChannelGroup != nullptr)
        return data.audioParent->m_ChannelGroup;
    FMOD::ChannelGroup* group = nullptr;
    if (data.target != nullptr)
    {
        data.target->EnsureChannelGroups();
        group = data.target->GetDryGroup();
    }
    return group != nullptr ? group : GetAudioManager().GetChannelGroup_NoFX_UseVol();
}

void AssignGroup(const AudioTraversalData& data)
{
    AudioPlayable& curr = Current(data);
    FMOD::ChannelGroup* targetChannelGroup = TargetGroup(data);
    if (data.audioParent != nullptr)
        data.audioParent->m_MixesInputs = data.needsOwnGroup;
    if (data.needsOwnGroup && !curr.m_OwnsGroup)
    {
        if (curr.m_ChannelGroup != nullptr)
            SetGroupHeadMix(curr.m_ChannelGroup, 0.0f);
        FMOD::ChannelGroup* newGroup = nullptr;
        CheckFMODResult(data.system->createChannelGroup("AudioPlayable Group", &newGroup), kOutputFile, __LINE__,
                        "data.fmodSystem->createChannelGroup(\"AudioPlayable Group\", &newGroup)");
        if (newGroup != nullptr && targetChannelGroup != nullptr)
            CheckFMODResult(targetChannelGroup->addGroup(newGroup), kOutputFile, __LINE__, "targetChannelGroup->addGroup(newGroup)");
        curr.m_ChannelGroup = newGroup;
        curr.m_OwnsGroup = true;
        SetGroupHeadMix(newGroup, 0.0f);
        MarkForRefresh(newGroup);
    }
    else if (!data.needsOwnGroup && !curr.m_OwnsGroup)
    {
        if (targetChannelGroup == curr.m_ChannelGroup)
            return;
        if (curr.m_ChannelGroup != nullptr)
            SetGroupHeadMix(curr.m_ChannelGroup, 0.0f);
        curr.m_ChannelGroup = targetChannelGroup;
        SetGroupHeadMix(targetChannelGroup, 0.0f);
        MarkForRefresh(targetChannelGroup);
    }
    else if (!data.needsOwnGroup && curr.m_OwnsGroup)
    {
        if (curr.m_ChannelGroup != nullptr)
        {
            SetGroupHeadMix(curr.m_ChannelGroup, 0.0f);
            data.discardList->push_back(curr.m_ChannelGroup);
        }
        curr.m_ChannelGroup = targetChannelGroup;
        curr.m_OwnsGroup = false;
        SetGroupHeadMix(targetChannelGroup, 0.0f);
        MarkForRefresh(targetChannelGroup);
    }
    else if (curr.m_ChannelGroup != nullptr)
    {
        FMOD::ChannelGroup* existingParent = nullptr;
        CheckFMODResult(curr.m_ChannelGroup->getParentGroup(&existingParent), kOutputFile, __LINE__, "curr->m_ChannelGroup->getParentGroup(&existingParent)");
        if (existingParent != targetChannelGroup && targetChannelGroup != nullptr)
            CheckFMODResult(targetChannelGroup->addGroup(curr.m_ChannelGroup), kOutputFile, __LINE__, "targetChannelGroup->addGroup(curr->m_ChannelGroup)");
    }
}

// Inputs are visited before their consumer's post-visit: the playables below attach first.
void RefreshNode(const AudioTraversalData& data)
{
    AudioPlayable& curr = Current(data);
    FMOD::ChannelGroup* group = curr.m_ChannelGroup;
    if (group == nullptr)
        return;
    void* check = nullptr;
    CheckFMODResult(group->getUserData(&check), kOutputFile, __LINE__, "group->getUserData(&check)");
    if (reinterpret_cast<uintptr_t>(check) != CHANNELGROUP_REFRESH_REQUIRED)
        return;
    curr.Attach(data.system);
    curr.AfterAttach(data.system);
    if (curr.m_OwnsGroup)
        CheckFMODResult(group->setUserData(reinterpret_cast<void*>(CHANNELGROUP_REFRESH_CLEARED)), kOutputFile, __LINE__,
                        "group->setUserData(CHANNELGROUP_REFRESH_CLEARED)");
}

void BindNode(const AudioTraversalData& data)
{
    Current(data).Bind(data.system);
}

void ApplyWeights(const AudioTraversalData& data)
{
    AudioPlayable& curr = Current(data);
    curr.SetWeight(data.weight);
    if (curr.m_MixesInputs && curr.m_ChannelGroup != nullptr)
        CheckFMODResult(curr.m_ChannelGroup->setAudibilityFactor(data.chainWeight), kOutputFile, __LINE__,
                        "curr->m_ChannelGroup->setAudibilityFactor(data.chainWeight)");
    if (data.refresh && curr.m_OwnsGroup)
        SetGroupHeadMix(curr.m_ChannelGroup, 1.0f);
}

void ApplyPlayState(const AudioTraversalData& data)
{
    Current(data).ApplyPlayState(data);
}

// The director binds its audio outputs through the hooks the playables own.
void BindDirectorTarget(PlayableOutput& output, Object* value)
{
    AudioSource* source = nullptr;
    if (GameObject* gameObject = ObjectCast<GameObject>(value))
        source = gameObject->QueryComponent<AudioSource>();
    else
        source = ObjectCast<AudioSource>(value);
    static_cast<AudioPlayableOutput&>(output).SetTarget(source);
}

void ReleaseDirectorTarget(PlayableOutput& output)
{
    if (auto* audio = dynamic_cast<AudioPlayableOutput*>(&output))
        audio->SetTarget(nullptr);
}

RuntimeInitializeAndCleanup s_DirectorHooks(
    [](void*) { GetAudioOutputHooks() = {&BindDirectorTarget, &ReleaseDirectorTarget}; },
    [](void*) { GetAudioOutputHooks() = {}; });
} // namespace

AudioPlayableOutput::AudioPlayableOutput(PlayableGraph* graph, const char* name) : PlayableOutput(graph, name)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddPlayableOutput(this);
}

AudioPlayableOutput* AudioPlayableOutput::Create(PlayableGraph* graph, const char* name)
{
    AudioPlayableOutput* output = REDER_NEW(AudioPlayableOutput, kMemDirector)(graph, name);
    graph->AddOutput(output);
    return output;
}

void AudioPlayableOutput::OnOutputDestroy()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemovePlayableOutput(this);
    else
        m_OutputNode.Unlink();
}

ManagedClass* AudioPlayableOutput::GetOutputScriptType() const
{
    return FindManagedClass(kAudioModuleImage, "RederEngine.Audio", "AudioPlayableOutput");
}

bool AudioPlayableOutput::IsOfOutputScriptType(ManagedClass* klass) const
{
    return klass != nullptr && klass == GetOutputScriptType();
}

void AudioPlayableOutput::CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>& list)
{
    list.push_back({&AudioPlayableOutput::OnApplyFMOD, kApplyPhase});
}

bool AudioPlayableOutput::SetSourcePlayable(Playable* playable)
{
    StopAll();
    return PlayableOutput::SetSourcePlayable(playable);
}

void AudioPlayableOutput::PrepareOutputEvaluation(EvaluationInfo& info)
{
    m_PendingDSPClock = info.clockPosition;
    m_PendingSampleRate = info.sampleRate;
    m_SeekPending = info.kind == kEvaluateManual;
}

AudioSource* AudioPlayableOutput::GetTarget() const
{
    return m_Target.Resolve();
}

void AudioPlayableOutput::SetTarget(AudioSource* source)
{
    m_Target = PPtr<AudioSource>(source);
    m_Dirty = true;
    m_TargetEnabled = source != nullptr && source->GetEnabled();
}

void AudioPlayableOutput::StopAll()
{
    Playable* source = GetSourcePlayable();
    if (source == nullptr)
        return;
    source->SetTraversalMode(kTraversalMix);
    WalkAudioGraph(&StopVisit, &ReleaseGroupVisit, ReleaseTraversalData(source));
    m_Dirty = true;
}

void AudioPlayableOutput::OnApplyFMOD(PlayableOutput* const* outputs, uint32_t count, uint32_t)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr)
    {
        ErrorString("AudioPlayableOutput::OnApplyFMOD: Could not get FMOD System.");
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        static_cast<AudioPlayableOutput*>(outputs[i])->Apply();
}

void AudioPlayableOutput::Apply()
{
    Playable* source = GetSourcePlayable();
    if (source == nullptr || m_PendingDSPClock == 0)
        return;
    AudioSource* target = GetTarget();
    const bool refresh = m_Dirty || (target != nullptr && target->GetEnabled() != m_TargetEnabled);
    PlayableGraph& graph = *GetGraph();
    if (source->GetLastVisitedFrame() != int64_t(graph.GetFrameId()))
        return Reset();
    const bool sourcePlaying = source->GetPlayState() == kPlayStatePlaying;
    const bool targetAudible = target == nullptr || (target->GetGameObjectPtr() != nullptr && target->GetGameObjectPtr()->IsActive() && target->GetEnabled());
    AudioTraversalData root{};
    root.target = target;
    root.system = GetAudioManager().GetFMODSystem();
    root.playable = source;
    root.port = GetSourceOutputPort();
    root.weight = root.chainWeight = 1.0f;
    root.needsOwnGroup = true;
    root.play = graph.IsPlaying() && graph.GetTimeUpdateMode() != kTimeUpdateManual && sourcePlaying && targetAudible;
    root.scrub = m_EvaluateOnSeek && m_SeekPending && sourcePlaying;
    root.dspClock = m_PendingDSPClock;
    root.sampleRate = m_PendingSampleRate;
    if (refresh)
    {
        dynamic_array<FMOD::ChannelGroup*> discardGroups(kMemTempAlloc);
        root.refresh = true;
        root.discardList = &discardGroups;
        WalkAudioGraph(&AssignGroup, &RefreshNode, root);
        WalkAudioGraph(&BindNode, &ApplyWeights, root);
        // Released only now, so that no walk refers to a released group.
        for (FMOD::ChannelGroup* group : discardGroups)
            CheckFMODResult(group->release(), kOutputFile, __LINE__, "discardGroups[i]->release()");
        m_TargetEnabled = target != nullptr && target->GetEnabled();
    }
    root.refresh = false;
    root.discardList = nullptr;
    WalkAudioGraph(&ApplyPlayState, &ApplyWeights, root);
    Reset();
}

void AudioPlayableOutput::Reset()
{
    m_PendingSampleRate = 0;
    m_PendingDSPClock = 0;
    m_Dirty = false;
    m_SeekPending = false;
}
