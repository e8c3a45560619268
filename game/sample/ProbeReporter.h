// A sample script that says at start whether the active scene brought light probes, and how many.
#pragma once
#include "api/core/MonoBehaviour.h"

class ProbeReporter : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ProbeReporter, RederEngine::MonoBehaviour);

    void Start();
};
