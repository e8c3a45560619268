// RederEngine.Renderer and the two renderers scripts drive here: LineRenderer (a polyline of set
// points and widths) and TrailRenderer (its trail's time), with the classes the engine hands its
// other renderers to scripts as. The drawing itself is the engine's.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"

namespace RederEngine
{
class Renderer : public Component
{
    REDER_CLASS(Renderer, Component);
};

class LineRenderer final : public Renderer
{
    REDER_CLASS(LineRenderer, Renderer);

    // A negative count is logged and taken as 0 by the engine.
    void set_positionCount(int32_t value);
    void SetPointCount(int32_t count) { set_positionCount(count); }
    // An index outside the points is logged and changes nothing.
    void SetPosition(int32_t index, Vector3 position);
    void set_startWidth(float value);
    void set_endWidth(float value);
};

class TrailRenderer final : public Renderer
{
    REDER_CLASS(TrailRenderer, Renderer);

    float get_time();
    void set_time(float value);
};

class MeshRenderer final : public Renderer
{
    REDER_CLASS(MeshRenderer, Renderer);
};

class SkinnedMeshRenderer final : public Renderer
{
    REDER_CLASS(SkinnedMeshRenderer, Renderer);
};

class SpriteRenderer final : public Renderer
{
    REDER_CLASS(SpriteRenderer, Renderer);
};
} // namespace RederEngine
