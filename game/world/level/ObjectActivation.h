// The scene's object-activation singleton: the object whose children levels switch on and off
// as a whole. The prefab-set preview sorts its renderers with its own. Only what the preview
// needs is here so far.
#pragma once
#include "api/core/MonoBehaviour.h"

class ObjectActivation final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ObjectActivation, RederEngine::MonoBehaviour);
    // The scene's one, found by type; none when the scene has none.
    static Ref<ObjectActivation> Find();
};
