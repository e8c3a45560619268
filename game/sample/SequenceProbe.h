// A game script beside a director playing a stored sequence: every 30th frame up to the 150th,
// after animation has run, it says the director's time, the animated object's local x and whether
// the switched object is active, so a run shows both tracks of the sequence at work.
#pragma once
#include "api/core/MonoBehaviour.h"

namespace RederEngine
{
class GameObject;
class Transform;
} // namespace RederEngine

class SequenceProbe : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SequenceProbe, RederEngine::MonoBehaviour);

    void LateUpdate();

    Ref<RederEngine::Transform> mover;
    Ref<RederEngine::GameObject> switched;
};
