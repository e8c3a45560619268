// RederEngine.Playables.PlayableAsset and PlayableBehaviour: the bases of script playables. The
// native graph asks an asset for its playable and duration through two static entry points, and
// finds a behaviour's notification members by name; IPlayableBehaviour names them, and an
// output's notification receivers implement INotificationReceiver's "OnNotify".
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/PlayableBinding.h"
#include "api/core/PlayableFrameInfo.h"

namespace RederEngine::Playables
{
// What makes an object a playable asset: PlayableAsset and objects that are asset and behaviour
// in one implement it.
class IPlayableAsset
{
    REDER_INTERFACE(IPlayableAsset);
    virtual Playable CreatePlayable(PlayableGraph graph, Ref<GameObject> owner) = 0;
    virtual double get_duration() = 0;
    virtual Ref<System::Array<PlayableBinding>> get_outputs() = 0;
};

class PlayableAsset : public ScriptableObject, public IPlayableAsset
{
    REDER_CLASS(PlayableAsset, ScriptableObject);

    Playable CreatePlayable(PlayableGraph graph, Ref<GameObject> owner) override = 0;
    double get_duration() override;
    // What the asset binds to, one output each; none by default.
    Ref<System::Array<PlayableBinding>> get_outputs() override;

    // Called by the native graph, which passes where the result goes. A destroyed asset gives the
    // null playable.
    static void Internal_CreatePlayable(Ref<PlayableAsset> asset, PlayableGraph graph, Ref<GameObject> go, void* ptr);
    // NullReferenceException for a null asset.
    static void Internal_GetPlayableAssetDuration(Ref<PlayableAsset> asset, void* ptrToDouble);
};

class IPlayableBehaviour
{
    REDER_INTERFACE(IPlayableBehaviour);
    virtual void OnGraphStart(Playable playable) = 0;
    virtual void OnGraphStop(Playable playable) = 0;
    virtual void OnPlayableCreate(Playable playable) = 0;
    virtual void OnPlayableDestroy(Playable playable) = 0;
    virtual void OnBehaviourPlay(Playable playable, PlayableFrameInfo info) = 0;
    virtual void OnBehaviourPause(Playable playable, PlayableFrameInfo info) = 0;
    virtual void PrepareFrame(Playable playable, PlayableFrameInfo info) = 0;
    virtual void ProcessFrame(Playable playable, PlayableFrameInfo info, Ref<System::Object> playerData) = 0;
};

class INotificationReceiver
{
    REDER_INTERFACE(INotificationReceiver);
    virtual void OnNotify(Playable origin, Ref<System::Object> notification, Ref<System::Object> context) = 0;
};

class PlayableBehaviour : public System::Object, public IPlayableBehaviour
{
    REDER_CLASS(PlayableBehaviour, System::Object);

    void OnGraphStart(Playable) override {}
    void OnGraphStop(Playable) override {}
    void OnPlayableCreate(Playable) override {}
    void OnPlayableDestroy(Playable) override {}
    virtual void OnBehaviourDelay(Playable, PlayableFrameInfo) {}
    void OnBehaviourPlay(Playable, PlayableFrameInfo) override {}
    void OnBehaviourPause(Playable, PlayableFrameInfo) override {}
    virtual void PrepareData(Playable, PlayableFrameInfo) {}
    void PrepareFrame(Playable, PlayableFrameInfo) override {}
    void ProcessFrame(Playable, PlayableFrameInfo, Ref<System::Object>) override {}
    // A member-wise copy of the whole object, of its own class.
    virtual Ref<System::Object> Clone();
};
} // namespace RederEngine::Playables
