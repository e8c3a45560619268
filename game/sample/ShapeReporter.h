// ShapeReporter: builds the first level's hill and says what it is. Standing in for the level
// editor, which builds shapes before a level is saved, it rebuilds the shape at start and prints
// its vertex and triangle counts (edge and fill together); every 60 frames it prints the screen
// pixel of a point inside the fill (the mean of the outline's points).
#pragma once
#include "api/core/MonoBehaviour.h"

class ShapeMesh;

class ShapeReporter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ShapeReporter, RederEngine::MonoBehaviour);
    static constexpr int32_t kReportEvery = 60;

    void Start();
    void Update();

    Ref<ShapeMesh> shape;
    int32_t frame;
};
