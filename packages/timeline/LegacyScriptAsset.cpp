#include "packages/timeline/LegacyScriptAsset.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine::Timeline
{
using namespace RederEngine::Playables;

Playable LegacyScriptAsset::CreatePlayable(PlayableGraph graph, Ref<GameObject>)
{
    PlayableHandle handle = graph.CreatePlayableHandle();
    if (!handle.IsValid())
        return Playable::get_Null();
    handle.SetInputCount(0);
    handle.SetScriptInstance(RederEngine::Object::Instantiate(Ref<RederEngine::Object>(this)));
    return Playable(handle);
}

double LegacyScriptAsset::get_duration() { return StaticsOf<PlayableBinding>().DefaultDuration; }

Ref<System::Array<PlayableBinding>> LegacyScriptAsset::get_outputs() { return StaticsOf<PlayableBinding>().None; }

REDER_CLASS_BEGIN(LegacyScriptAsset, "RederEngine.Timeline", "LegacyScriptAsset")
    REDER_IMPLEMENTS(IPlayableAsset);
    REDER_IMPLEMENTS(IPlayableBehaviour);
    REDER_METHOD(CreatePlayable);
    REDER_METHOD(get_duration);
    REDER_METHOD(get_outputs);
    REDER_METHOD(OnGraphStart);
    REDER_METHOD(OnGraphStop);
    REDER_METHOD(OnPlayableCreate);
    REDER_METHOD(OnPlayableDestroy);
    REDER_METHOD(OnBehaviourPlay);
    REDER_METHOD(OnBehaviourPause);
    REDER_METHOD(PrepareFrame);
    REDER_METHOD(ProcessFrame);
REDER_CLASS_END()
} // namespace RederEngine::Timeline
