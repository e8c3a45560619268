// A game script that draws one UI quad: on its first Update it gives the canvas renderer on its
// object a width x height quad of one colour, centred on its rect transform, with the default UI
// material and the white texture.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"

class CanvasQuad : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CanvasQuad, RederEngine::MonoBehaviour);

    float width;
    float height;
    RederEngine::Color color;

    void Update();

private:
    bool m_Built;
};
