#include "packages/timeline/SequenceGroupTrack.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "packages/timeline/TrackAttributes.h"

namespace RederEngine::Timeline
{
void ScriptClipTrack::OnClipCreated(Ref<SequenceClip> clip)
{
    if (clip->get_asset().Get() != nullptr)
        clip->set_displayName(Ref<System::String>(NewManagedString(ManagedClassName(clip->get_asset()->GetManagedClass()))));
}

REDER_CLASS_BEGIN(SequenceGroupTrack, "RederEngine.Timeline", "SequenceGroupTrack")
    d.template Attribute<NestedTrackRuleAttribute>(static_cast<ManagedClass*>(nullptr), INT32_MAX);
    d.template Attribute<ClipAssetTypeAttribute>(SequenceTrack::ClassOf());
    REDER_METHOD(get_outputs);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScriptClipTrack, "RederEngine.Timeline", "ScriptClipTrack")
REDER_CLASS_END()
} // namespace RederEngine::Timeline
