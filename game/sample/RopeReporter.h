// RopeReporter: says where a level's rope is. Every 60 frames it prints the last link's position
// and the screen pixel of the last link's middle.
#pragma once
#include "api/core/MonoBehaviour.h"

class Rope;

class RopeReporter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RopeReporter, RederEngine::MonoBehaviour);
    static constexpr int32_t kReportEvery = 60;

    void Update();

    Ref<Rope> rope;
    int32_t frame;
};
