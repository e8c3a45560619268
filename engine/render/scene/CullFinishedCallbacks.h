// Invoked by the scene culling pass once a camera's visibility jobs are done, with the six visible
// index lists; the renderer scene registers here to mark its visible nodes.
#pragma once
#include "engine/core/callbacks/CallbackArray.h"
#include "engine/render/scene/SceneNode.h"

typedef CallbackArray<const IndexList*> CullFinishedCallbacks;

inline CullFinishedCallbacks& GetCullFinishedCallbacks()
{
    static CullFinishedCallbacks s_Callbacks;
    return s_Callbacks;
}
