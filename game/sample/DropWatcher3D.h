// A game script that watches a dropped 3D object: it says on the console what its GameObject hits,
// and after a number of its Updates, once, where it is then and whether its body sleeps.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/physics3d/Collision.h"

class DropWatcher3D : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DropWatcher3D, RederEngine::MonoBehaviour);

    int32_t frames; // Updates before the report

    void Update();
    void OnCollisionEnter(Ref<RederEngine::Collision> collision);

private:
    int32_t m_UpdatesSeen;
    bool m_Reported;
};
