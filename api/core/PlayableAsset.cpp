#include "api/core/PlayableAsset.h"

#include <cstring>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine::Playables
{
double PlayableAsset::get_duration() { return StaticsOf<PlayableBinding>().DefaultDuration; }
Ref<System::Array<PlayableBinding>> PlayableAsset::get_outputs() { return StaticsOf<PlayableBinding>().None; }

void PlayableAsset::Internal_CreatePlayable(Ref<PlayableAsset> asset, PlayableGraph graph, Ref<GameObject> go, void* ptr)
{
    const Playable result = Object::OperatorBool(asset) ? asset->CreatePlayable(graph, go) : Playable::get_Null();
    std::memcpy(ptr, &result, sizeof(result));
}

void PlayableAsset::Internal_GetPlayableAssetDuration(Ref<PlayableAsset> asset, void* ptrToDouble)
{
    const double duration = asset->get_duration();
    std::memcpy(ptrToDouble, &duration, sizeof(duration));
}

Ref<System::Object> PlayableBehaviour::Clone()
{
    ManagedClass* klass = GetManagedClass();
    System::Object* copy = AllocateManagedObject(klass);
    // The header (vtable and class) is already the same; the fields follow it.
    std::memcpy(reinterpret_cast<char*>(copy) + kManagedObjectHeaderSize, reinterpret_cast<const char*>(this) + kManagedObjectHeaderSize,
                static_cast<size_t>(klass->instanceSize - kManagedObjectHeaderSize));
    return copy;
}
} // namespace RederEngine::Playables

REDER_CLASS_BEGIN(RederEngine::Playables::IPlayableAsset, "RederEngine.Playables", "IPlayableAsset")
    REDER_METHOD(CreatePlayable);
    REDER_METHOD(get_duration);
    REDER_METHOD(get_outputs);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RederEngine::Playables::PlayableAsset, "RederEngine.Playables", "PlayableAsset")
    REDER_IMPLEMENTS(RederEngine::Playables::IPlayableAsset);
    REDER_METHOD(CreatePlayable);
    REDER_METHOD(get_duration);
    REDER_METHOD(get_outputs);
    REDER_METHOD(Internal_CreatePlayable);
    REDER_METHOD(Internal_GetPlayableAssetDuration);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RederEngine::Playables::IPlayableBehaviour, "RederEngine.Playables", "IPlayableBehaviour")
    REDER_METHOD(OnGraphStart);
    REDER_METHOD(OnGraphStop);
    REDER_METHOD(OnPlayableCreate);
    REDER_METHOD(OnPlayableDestroy);
    REDER_METHOD(OnBehaviourPlay);
    REDER_METHOD(OnBehaviourPause);
    REDER_METHOD(PrepareFrame);
    REDER_METHOD(ProcessFrame);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RederEngine::Playables::INotificationReceiver, "RederEngine.Playables", "INotificationReceiver")
    REDER_METHOD(OnNotify);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RederEngine::Playables::PlayableBehaviour, "RederEngine.Playables", "PlayableBehaviour")
    REDER_IMPLEMENTS(RederEngine::Playables::IPlayableBehaviour);
    REDER_METHOD(OnGraphStart);
    REDER_METHOD(OnGraphStop);
    REDER_METHOD(OnPlayableCreate);
    REDER_METHOD(OnPlayableDestroy);
    REDER_METHOD(OnBehaviourDelay);
    REDER_METHOD(OnBehaviourPlay);
    REDER_METHOD(OnBehaviourPause);
    REDER_METHOD(PrepareData);
    REDER_METHOD(PrepareFrame);
    REDER_METHOD(ProcessFrame);
    REDER_METHOD(Clone);
REDER_CLASS_END()
