// A game script beside a pose mesh renderer: plays one of its ranges from the start and every
// `every` frames says on the console which frame the pose shows, whether it is on screen and how
// many vertices its mesh holds, so a headless run shows a posed character animating.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/characters/pose/PoseMeshRenderer.h"

class PoseReporter : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseReporter, RederEngine::MonoBehaviour);
    void ctor() { every = 30; }

    void Start();
    void LateUpdate();

    Ref<PoseMeshRenderer> target;
    int32_t range;
    int32_t mode; // -1: the range's own
    int32_t every;

private:
    int32_t m_Frame;
};
