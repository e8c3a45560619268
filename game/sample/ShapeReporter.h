// ShapeReporter: says what the first level's hill is. The shape builds itself from its outline as
// it starts; on the first frame this prints its vertex and triangle counts (edge and fill
// together), and every 60 frames the screen pixel of a point inside the fill (the mean of the
// outline's points).
#pragma once
#include "api/core/MonoBehaviour.h"

class ShapeMesh;

class ShapeReporter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ShapeReporter, RederEngine::MonoBehaviour);
    static constexpr int32_t kReportEvery = 60;

    void Update();

    Ref<ShapeMesh> shape;
    int32_t frame;
};
