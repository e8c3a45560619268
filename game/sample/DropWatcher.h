// A game script that watches a dropped object: after a number of its Updates it says on the
// console, once, how high its GameObject is then.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"

class DropWatcher : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DropWatcher, RederEngine::MonoBehaviour);

    int32_t frames; // Updates before the report

    void Update();

private:
    int32_t m_UpdatesSeen;
    bool m_Reported;
};
