#include "engine/audio/Director/AudioPlayable.h"

#include "engine/audio/AudioManager.h"

namespace
{
int32_t OutputPortFeeding(const Playable& child, const Playable& consumer)
{
    if (child.GetOutputCount() < 2)
        return -1;
    for (int32_t i = 0; i < child.GetOutputCount(); ++i)
        if (child.GetOutput(i) == &consumer)
            return i;
    return -1;
}
} // namespace

void WalkAudioGraph(AudioVisit preVisit, AudioVisit postVisit, const AudioTraversalData& data)
{
    Playable* playable = data.playable;
    if (playable == nullptr)
        return;
    const bool audio = playable->GetKind() == kPlayableKindAudio;
    if (preVisit != nullptr && audio)
        preVisit(data);
    const int32_t n = playable->GetInputCount();
    int32_t first = 0, last = n;
    if (playable->IsPassthrough())
    {
        if (data.port < 0 || data.port >= n)
            last = 0;
        else
        {
            first = data.port;
            last = first + 1;
        }
    }
    for (int32_t i = first; i < last; ++i)
    {
        const PlayableInput& input = playable->GetInputEntry(i);
        Playable* child = input.source;
        AudioTraversalData childData = data;
        childData.playable = child;
        childData.port = child != nullptr ? OutputPortFeeding(*child, *playable) : -1;
        childData.audioParent = audio ? static_cast<AudioPlayable*>(playable) : data.audioParent;
        childData.weight = audio ? input.weight : input.weight * data.weight;
        childData.chainWeight = n > 1 ? childData.weight : data.chainWeight * input.weight;
        childData.needsOwnGroup = audio ? n > 1 : (n > 1 || data.needsOwnGroup);
        const bool childPlaying = child != nullptr && child->GetPlayState() == kPlayStatePlaying;
        childData.play = data.play && childPlaying;
        childData.scrub = data.scrub && childPlaying;
        WalkAudioGraph(preVisit, postVisit, childData);
    }
    if (postVisit != nullptr && audio)
        postVisit(data);
}

void SetGroupHeadMix(FMOD::ChannelGroup* group, float mix)
{
    if (GetAudioManagerPtr() == nullptr || group == nullptr)
        return;
    FMOD::DSP* headDSP = nullptr;
    CheckFMODResult(group->getDSPHead(&headDSP), kAudioDirectorFile, __LINE__, "group->getDSPHead(&headDSP)");
    if (headDSP == nullptr)
        return;
    int outputCount = 0;
    CheckFMODResult(headDSP->getNumOutputs(&outputCount), kAudioDirectorFile, __LINE__, "headDSP->getNumOutputs(&outputCount)");
    if (outputCount == 0)
        return;
    FMOD::DSPConnection* outputConnection = nullptr;
    CheckFMODResult(headDSP->getOutput(0, nullptr, &outputConnection), kAudioDirectorFile, __LINE__, "headDSP->getOutput(0, NULL, &outputConnection)");
    if (outputConnection != nullptr)
        CheckFMODResult(outputConnection->setMix(mix), kAudioDirectorFile, __LINE__, "outputConnection->setMix(mix)");
}

AudioTraversalData ReleaseTraversalData(Playable* root)
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioTraversalData data{};
    data.system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    data.playable = root;
    data.port = -1;
    data.weight = data.chainWeight = 1.0f;
    data.needsOwnGroup = true;
    return data;
}

void StopVisit(const AudioTraversalData& data)
{
    static_cast<AudioPlayable*>(data.playable)->StopAudio();
}

void ReleaseGroupVisit(const AudioTraversalData& data)
{
    AudioPlayable& playable = *static_cast<AudioPlayable*>(data.playable);
    if (playable.m_OwnsGroup && playable.m_ChannelGroup != nullptr && GetAudioManagerPtr() != nullptr)
        CheckFMODResult(playable.m_ChannelGroup->release(), kAudioDirectorFile, __LINE__, "curr->m_ChannelGroup->release()");
    playable.m_ChannelGroup = nullptr;
    playable.m_OwnsGroup = false;
}

void AudioPlayable::Cleanup()
{
    if (m_OwnsGroup && m_ChannelGroup != nullptr && GetAudioManagerPtr() != nullptr)
        CheckFMODResult(m_ChannelGroup->release(), kAudioDirectorFile, __LINE__, "m_ChannelGroup->release()");
    m_ChannelGroup = nullptr;
    m_OwnsGroup = false;
    m_MixesInputs = false;
    Playable::Cleanup();
}

void AudioPlayable::DisconnectOutput(int32_t index)
{
    Playable::DisconnectOutput(index);
    FMOD::ChannelGroup* group = m_ChannelGroup;
    const bool owned = m_OwnsGroup;
    if (group != nullptr)
        SetGroupHeadMix(group, 0.0f);
    WalkAudioGraph(&StopVisit, &ReleaseGroupVisit, ReleaseTraversalData(this));
    // A borrowed group stays with its owner, heard again.
    if (group != nullptr && !owned)
        SetGroupHeadMix(group, 1.0f);
}
