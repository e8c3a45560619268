// An old form of script clip: one scriptable object that is both the playable asset and the
// behaviour of the playable it makes. Kept for stored sequences; new code uses PlayableAsset and
// PlayableBehaviour ("For best performance use PlayableAsset and PlayableBehaviour.").
#pragma once
#include "api/core/PlayableAsset.h"

namespace RederEngine::Timeline
{
class LegacyScriptAsset : public ScriptableObject, public Playables::IPlayableAsset, public Playables::IPlayableBehaviour
{
    REDER_CLASS(LegacyScriptAsset, ScriptableObject);

    // A script playable without inputs whose behaviour is a copy of this object, of its own class.
    Playables::Playable CreatePlayable(Playables::PlayableGraph graph, Ref<GameObject> owner) override;
    double get_duration() override;
    Ref<System::Array<Playables::PlayableBinding>> get_outputs() override;

    void OnGraphStart(Playables::Playable) override {}
    void OnGraphStop(Playables::Playable) override {}
    void OnPlayableCreate(Playables::Playable) override {}
    void OnPlayableDestroy(Playables::Playable) override {}
    void OnBehaviourPlay(Playables::Playable, Playables::PlayableFrameInfo) override {}
    void OnBehaviourPause(Playables::Playable, Playables::PlayableFrameInfo) override {}
    void PrepareFrame(Playables::Playable, Playables::PlayableFrameInfo) override {}
    void ProcessFrame(Playables::Playable, Playables::PlayableFrameInfo, Ref<System::Object>) override {}
};
} // namespace RederEngine::Timeline
