// A track that only groups others: it never gets a playable, and its children connect to the
// root playable. ScriptClipTrack is a plain track whose clips may be any playable asset.
#pragma once
#include "packages/timeline/SequenceTrack.h"

namespace RederEngine::Timeline
{
class SequenceGroupTrack final : public SequenceTrack
{
    REDER_CLASS(SequenceGroupTrack, SequenceTrack);
    bool TakesPartInGraph() override { return false; }
    Ref<System::Array<Playables::PlayableBinding>> get_outputs() override { return Playables::PlayableAsset::get_outputs(); }
};

class ScriptClipTrack final : public SequenceTrack
{
    REDER_CLASS(ScriptClipTrack, SequenceTrack);
    // The clip is named after its asset's class.
    void OnClipCreated(Ref<SequenceClip> clip) override;
};
} // namespace RederEngine::Timeline
