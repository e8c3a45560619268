// The handle checks of the playable bindings. A check answers whether the handle names a live
// object of its kind; on failure it writes the exception the internal call raises, when the
// out-parameter is not null. A live record of another kind counts as invalid.
#pragma once
#include "engine/animation/playables/PlayableHandles.h"

namespace System { class Exception; }
class Playable;
class PlayableGraph;
class PlayableOutput;

bool PlayableGraphValidate(const HPlayableGraph& graph, System::Exception** exception);
bool PlayableOutputHandleValidate(const HPlayableOutput& output, System::Exception** exception);
// The null handle passes.
bool PlayableHandleIsValid(const HPlayable& playable, System::Exception** exception);
bool PlayableHandleValidateNotNull(const HPlayable& playable, System::Exception** exception);
// A node of another graph fails without an exception.
bool PlayableInGraph(const HPlayableGraph& graph, const HPlayable& playable, System::Exception** exception);

// The object behind a handle that passes its check; raises the check's exception otherwise.
PlayableGraph& ValidatedPlayableGraph(const HPlayableGraph& graph);
Playable& ValidatedPlayable(const HPlayable& playable);
PlayableOutput& ValidatedPlayableOutput(const HPlayableOutput& output);
