// A game script on a crate: on its first Update it says on the console which crate it is and
// what its body's mass and its layer are, so a level built from a crate template shows each copy's values.
#pragma once
#include "api/core/MonoBehaviour.h"

class CrateReporter : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CrateReporter, RederEngine::MonoBehaviour);

    void Update();

private:
    bool m_Reported;
};
