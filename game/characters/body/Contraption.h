// Contraption: the component a physical contraption's parent carries; ground under one is a
// surface the characters' surface state stands on.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"

class Contraption final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Contraption, RederEngine::MonoBehaviour);
    // The live contraption on the transform's parent; false and null without one.
    static bool TryGetFromParent(Ref<RederEngine::Transform> transform, Ref<Contraption>& contraption);
};
