// A legacy animation state's link to the clip it plays. The clip keeps the links of its states and
// nulls each one when it goes away, so no state keeps a dead clip whether or not the legacy
// module is there to hear of it.
#pragma once
#include "engine/core/containers/DynamicArray.h"

class AnimationClip;

struct LegacyClipLink
{
    AnimationClip* m_Clip = nullptr;
};

typedef dynamic_array<LegacyClipLink*> ClipUserList;
