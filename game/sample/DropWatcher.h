// A game script that watches a dropped object: it says on the console what its GameObject
// collides with, and after a number of its Updates, once, how high it is then and whether its
// body sleeps.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collision2D.h"

class DropWatcher : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DropWatcher, RederEngine::MonoBehaviour);

    int32_t frames; // Updates before the report

    void Update();
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision);

private:
    int32_t m_UpdatesSeen;
    bool m_Reported;
};
