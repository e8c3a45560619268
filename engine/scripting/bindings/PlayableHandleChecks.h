// The handle checks of the playable bindings: which exception a call on an invalid playable,
// graph or output raises. Null for a valid handle.
#pragma once
#include "engine/scripting/bindings/PlayableABI.h"

namespace System { class Exception; }

bool IsPlayableHandleValid(const icall::PlayableHandleABI& handle);
System::Exception* MakePlayableHandleException(const icall::PlayableHandleABI& handle);
System::Exception* MakePlayableGraphException(const icall::PlayableHandleABI& graph);
System::Exception* MakePlayableOutputException(const icall::PlayableHandleABI& output);
