// RederEngine.Playables.PlayableDirector: the script face of the native director. Every member
// reaches the native component through an internal call; the native side calls the three Send
// methods back when the director starts, pauses or stops.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/PlayableAsset.h"
#include "api/core/PropertyName.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

namespace RederEngine::Playables
{
enum class DirectorWrapMode : int32_t
{
    Hold = 0,
    Loop = 1,
    None = 2,
};

class PlayableDirector final : public Behaviour
{
    REDER_CLASS(PlayableDirector, Behaviour);

    using Notification = System::ActionOf<PlayableDirector>;
    Ref<Notification> onPlay;
    Ref<Notification> onPause;
    Ref<Notification> onStop;

    DirectorWrapMode get_wrapMode() { return DirectorWrapMode(GetWrapMode()); }
    // Null when the asset is not a PlayableAsset.
    Ref<PlayableAsset> get_playableAsset();
    PlayableGraph get_playableGraph() { return GetGraphHandle(); }
    double get_time();
    void set_time(double value);
    void Evaluate();
    void Play();
    void Stop();
    void Pause();
    Ref<RederEngine::Object> GetReferenceValue(PropertyName id, bool& found);
    Ref<RederEngine::Object> GetGenericBinding(Ref<RederEngine::Object> key);

    void SendOnPlayableDirectorPlay();
    void SendOnPlayableDirectorPause();
    void SendOnPlayableDirectorStop();

private:
    int32_t GetWrapMode();
    PlayableGraph GetGraphHandle();
    Ref<RederEngine::Object> Internal_GetPlayableAsset();
    Ref<RederEngine::Object> GetReferenceValue_Injected(PropertyName& id, bool& found);
    void GetGraphHandle_Injected(PlayableGraph& graph);
};
} // namespace RederEngine::Playables

REDER_ENUM(RederEngine::Playables::DirectorWrapMode);
