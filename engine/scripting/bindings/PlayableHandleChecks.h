// The handle checks of the playable bindings and the seam where the playables core serves the
// calls on valid playables. Until that core is linked, no playable operations are installed and
// every call on a valid handle does nothing (getters answer 0 or null).
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/PlayableABI.h"

namespace System { class Exception; class Object; }

bool IsPlayableHandleValid(const icall::PlayableHandleABI& handle);
// Null for a valid playable; else the exception its calls raise.
System::Exception* MakePlayableHandleException(const icall::PlayableHandleABI& handle);

// What the playables core does for a valid playable node.
struct PlayableOperations
{
    System::Object* (*getScriptInstance)(icall::PlayableNodeHeaderABI* node);
    void (*setScriptInstance)(icall::PlayableNodeHeaderABI* node, System::Object* instance);
    int32_t (*getPlayState)(icall::PlayableNodeHeaderABI* node);
    void (*play)(icall::PlayableNodeHeaderABI* node);
    void (*pause)(icall::PlayableNodeHeaderABI* node);
    double (*getTime)(icall::PlayableNodeHeaderABI* node);
    void (*setTime)(icall::PlayableNodeHeaderABI* node, double time);
};
// Null removes them.
void SetPlayableOperations(const PlayableOperations* operations);
