// RederEngine.Playables.PlayableAsset and PlayableBehaviour: the bases of script playables. The
// native graph asks an asset for its playable and duration through two static entry points, and
// finds a behaviour's notification members by name.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/PlayableBinding.h"
#include "api/core/PlayableFrameInfo.h"

namespace RederEngine::Playables
{
class PlayableAsset : public ScriptableObject
{
    REDER_CLASS(PlayableAsset, ScriptableObject);

    virtual Playable CreatePlayable(PlayableGraph graph, Ref<GameObject> owner) = 0;
    virtual double get_duration();
    Ref<System::Array<PlayableBinding>> get_outputs();

    // Called by the native graph, which passes where the result goes. A destroyed asset gives the
    // null playable.
    static void Internal_CreatePlayable(Ref<PlayableAsset> asset, PlayableGraph graph, Ref<GameObject> go, void* ptr);
    // NullReferenceException for a null asset.
    static void Internal_GetPlayableAssetDuration(Ref<PlayableAsset> asset, void* ptrToDouble);
};

class PlayableBehaviour : public System::Object
{
    REDER_CLASS(PlayableBehaviour, System::Object);

    virtual void OnGraphStart(Playable) {}
    virtual void OnGraphStop(Playable) {}
    virtual void OnPlayableCreate(Playable) {}
    virtual void OnPlayableDestroy(Playable) {}
    virtual void OnBehaviourDelay(Playable, PlayableFrameInfo) {}
    virtual void OnBehaviourPlay(Playable, PlayableFrameInfo) {}
    virtual void OnBehaviourPause(Playable, PlayableFrameInfo) {}
    virtual void PrepareData(Playable, PlayableFrameInfo) {}
    virtual void PrepareFrame(Playable, PlayableFrameInfo) {}
    virtual void ProcessFrame(Playable, PlayableFrameInfo, Ref<System::Object>) {}
    // A member-wise copy of the whole object, of its own class.
    virtual Ref<System::Object> Clone();
};
} // namespace RederEngine::Playables
