#include "packages/timeline/ActiveStateTrack.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "packages/timeline/TrackAttributes.h"

namespace RederEngine::Timeline
{
using namespace RederEngine::Playables;

void ActiveStateMixer::ProcessFrame(Playable playable, PlayableFrameInfo, Ref<System::Object> playerData)
{
    // A destroyed object counts as none: the mixer binds again to live player data.
    if (!m_BoundObject && playerData.Get() != nullptr && playerData->GetManagedClass() == GameObject::ClassOf())
    {
        Ref<GameObject> offered(static_cast<GameObject*>(playerData.Get()));
        if (offered)
        {
            m_BoundObject = offered;
            m_InitialActive = m_BoundObject->get_activeSelf();
        }
    }
    if (!m_BoundObject)
        return;
    bool anyWeight = false;
    const int32_t count = playable.GetHandle().GetInputCount();
    for (int32_t i = 0; i < count && !anyWeight; ++i)
        anyWeight = playable.GetHandle().GetInputWeightFromIndex(i) > 0.0f;
    m_BoundObject->SetActive(anyWeight);
}

void ActiveStateMixer::OnPlayableDestroy(Playable)
{
    if (!m_BoundObject)
        return;
    switch (AfterPlayState(m_AfterPlayState))
    {
    case AfterPlayState::MakeActive:
        m_BoundObject->SetActive(true);
        break;
    case AfterPlayState::MakeInactive:
        m_BoundObject->SetActive(false);
        break;
    case AfterPlayState::Restore:
        m_BoundObject->SetActive(m_InitialActive);
        break;
    default:
        break;
    }
}

void ActiveStateTrack::ctor()
{
    SequenceTrack::ctor();
    m_AfterPlayState = int32_t(AfterPlayState::Untouched);
}

Playable ActiveStateTrack::MakeTrackMixer(PlayableGraph graph, Ref<GameObject>, int32_t inputCount)
{
    Ref<ActiveStateMixer> mixer = New<ActiveStateMixer>();
    mixer->m_AfterPlayState = m_AfterPlayState;
    m_Mixer = mixer;
    return CreateScriptPlayable(graph, mixer, inputCount);
}

void ActiveStateTrack::GatherPreviewProperties(Ref<Playables::PlayableDirector> director, IPreviewPropertySink& sink)
{
    if (Ref<GameObject> bound = BoundGameObject(this, director); bound.Get() != nullptr)
        sink.AddFromName(bound, Ref<System::String>(NewManagedString("m_IsActive")));
}

void ActiveStateTrack::OnClipCreated(Ref<SequenceClip> clip)
{
    clip->set_displayName(Ref<System::String>(NewManagedString("Active")));
}

void ActiveStateTrack::set_postPlaybackState(AfterPlayState state)
{
    m_AfterPlayState = int32_t(state);
    UpdateTrackMode();
}

void ActiveStateTrack::UpdateTrackMode()
{
    if (m_Mixer.Get() != nullptr)
        m_Mixer->m_AfterPlayState = m_AfterPlayState;
}

REDER_CLASS_BEGIN(ActiveStateClipAsset, "RederEngine.Timeline", "ActiveStateClipAsset")
    REDER_IMPLEMENTS(IClipFeatureSource);
    REDER_METHOD(get_clipFeatures);
    REDER_METHOD(CreatePlayable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ActiveStateMixer, "RederEngine.Timeline", "ActiveStateMixer")
    REDER_FIELD(m_AfterPlayState);
    REDER_FIELD(m_InitialActive);
    REDER_FIELD(m_BoundObject);
    REDER_METHOD(ProcessFrame);
    REDER_METHOD(OnPlayableDestroy);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ActiveStateTrack, "RederEngine.Timeline", "ActiveStateTrack")
    d.template Attribute<ClipAssetTypeAttribute>(ActiveStateClipAsset::ClassOf());
    d.template Attribute<BoundObjectTypeAttribute>(GameObject::ClassOf());
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(m_AfterPlayState);
    REDER_FIELD(m_Mixer).Attribute<System::NonSerializedAttribute>();
    REDER_METHOD(get_postPlaybackState);
    REDER_METHOD(set_postPlaybackState);
    REDER_METHOD(UpdateTrackMode);
REDER_CLASS_END()
} // namespace RederEngine::Timeline

REDER_VALUE_TYPE_BEGIN(RederEngine::Timeline::AfterPlayState, "RederEngine.Timeline", "AfterPlayState")
    REDER_ENUM_VALUE(MakeActive);
    REDER_ENUM_VALUE(MakeInactive);
    REDER_ENUM_VALUE(Restore);
    REDER_ENUM_VALUE(Untouched);
REDER_VALUE_TYPE_END()
