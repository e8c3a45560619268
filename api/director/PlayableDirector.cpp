#include "api/director/PlayableDirector.h"

#include "engine/animation/director/bindings/DirectorABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::Playables
{
Ref<PlayableAsset> PlayableDirector::get_playableAsset()
{
    Ref<RederEngine::Object> asset = Internal_GetPlayableAsset();
    if (asset.Get() == nullptr || !ManagedClassIsSubclassOf(asset->GetManagedClass(), PlayableAsset::ClassOf()))
        return nullptr;
    return static_cast<PlayableAsset*>(asset.Get());
}

double PlayableDirector::get_time() { return InternalCall<icall::PlayableDirector_get_time>()(this); }
void PlayableDirector::set_time(double value) { InternalCall<icall::PlayableDirector_set_time>()(this, value); }
void PlayableDirector::Evaluate() { InternalCall<icall::PlayableDirector_Evaluate>()(this); }
void PlayableDirector::Play() { InternalCall<icall::PlayableDirector_Play>()(this); }
void PlayableDirector::Stop() { InternalCall<icall::PlayableDirector_Stop>()(this); }
void PlayableDirector::Pause() { InternalCall<icall::PlayableDirector_Pause>()(this); }
int32_t PlayableDirector::GetWrapMode() { return InternalCall<icall::PlayableDirector_GetWrapMode>()(this); }

Ref<RederEngine::Object> PlayableDirector::GetReferenceValue(PropertyName id, bool& found)
{
    return GetReferenceValue_Injected(id, found);
}

Ref<RederEngine::Object> PlayableDirector::GetReferenceValue_Injected(PropertyName& id, bool& found)
{
    return static_cast<RederEngine::Object*>(InternalCall<icall::PlayableDirector_GetReferenceValue_Injected>()(this, &id.m_Id, &found));
}

Ref<RederEngine::Object> PlayableDirector::GetGenericBinding(Ref<RederEngine::Object> key)
{
    return static_cast<RederEngine::Object*>(InternalCall<icall::PlayableDirector_GetGenericBinding>()(this, key.Get()));
}

PlayableGraph PlayableDirector::GetGraphHandle()
{
    PlayableGraph graph{};
    GetGraphHandle_Injected(graph);
    return graph;
}

void PlayableDirector::GetGraphHandle_Injected(PlayableGraph& graph)
{
    InternalCall<icall::PlayableDirector_GetGraphHandle_Injected>()(this, reinterpret_cast<icall::PlayableHandleABI*>(&graph));
}

Ref<RederEngine::Object> PlayableDirector::Internal_GetPlayableAsset()
{
    return static_cast<RederEngine::Object*>(InternalCall<icall::PlayableDirector_Internal_GetPlayableAsset>()(this));
}

void PlayableDirector::SendOnPlayableDirectorPlay()
{
    if (onPlay.Get() != nullptr)
        onPlay->Invoke(this);
}

void PlayableDirector::SendOnPlayableDirectorPause()
{
    if (onPause.Get() != nullptr)
        onPause->Invoke(this);
}

void PlayableDirector::SendOnPlayableDirectorStop()
{
    if (onStop.Get() != nullptr)
        onStop->Invoke(this);
}

REDER_CLASS_BEGIN(PlayableDirector, "RederEngine.Playables", "PlayableDirector")
    REDER_FIELD(onPlay);
    REDER_FIELD(onPause);
    REDER_FIELD(onStop);
    REDER_METHOD(get_wrapMode);
    REDER_METHOD(get_playableAsset);
    REDER_METHOD(get_playableGraph);
    REDER_METHOD(get_time);
    REDER_METHOD(set_time);
    REDER_METHOD(Evaluate);
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(Pause);
    REDER_METHOD(GetReferenceValue);
    REDER_METHOD(GetGenericBinding);
    REDER_METHOD(GetWrapMode);
    REDER_METHOD(GetGraphHandle);
    REDER_METHOD(Internal_GetPlayableAsset);
    REDER_METHOD(SendOnPlayableDirectorPlay);
    REDER_METHOD(SendOnPlayableDirectorPause);
    REDER_METHOD(SendOnPlayableDirectorStop);
    REDER_METHOD(GetReferenceValue_Injected);
    REDER_METHOD(GetGraphHandle_Injected);
    REDER_INTERNAL_CALL_SITE(icall::PlayableDirector_set_time);
    REDER_INTERNAL_CALL_SITE(icall::PlayableDirector_get_time);
    REDER_INTERNAL_CALL_SITE(icall::PlayableDirector_Evaluate);
    REDER_INTERNAL_CALL_SITE(icall::PlayableDirector_Play);
    REDER_INTERNAL_CALL_SITE(icall::PlayableDirector_Stop);
    REDER_INTERNAL_CALL_SITE(icall::PlayableDirector_Pause);
    REDER_INTERNAL_CALL_SITE(icall::PlayableDirector_GetReferenceValue_Injected);
    REDER_INTERNAL_CALL_SITE(icall::PlayableDirector_GetGenericBinding);
    REDER_INTERNAL_CALL_SITE(icall::PlayableDirector_GetWrapMode);
    REDER_INTERNAL_CALL_SITE(icall::PlayableDirector_GetGraphHandle_Injected);
    REDER_INTERNAL_CALL_SITE(icall::PlayableDirector_Internal_GetPlayableAsset);
REDER_CLASS_END()
} // namespace RederEngine::Playables

REDER_VALUE_TYPE_BEGIN(RederEngine::Playables::DirectorWrapMode, "RederEngine.Playables", "DirectorWrapMode")
    REDER_ENUM_VALUE(Hold);
    REDER_ENUM_VALUE(Loop);
    REDER_ENUM_VALUE(None);
REDER_VALUE_TYPE_END()
