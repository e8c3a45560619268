// RopeCurveShaper: bends a rope without physics by laying the links of its owner's rope along a
// cubic Bezier curve between the owner's two anchors, each end with its own handle. The control
// points follow the ends at once or trail them through a damped spring. In the editor the curve
// runs between the rope's own first and last control points and its handles show as lines.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/wiring/LevelElement.h"

class RopeAttachmentElement;

struct CurveEnd
{
    RederEngine::Vector2 controlPoint; // the smoothed point the curve uses
    RederEngine::Vector2 velocity;
    RederEngine::Vector2 position;     // the end's world point
    RederEngine::Vector2 handle;       // in world space
};

class RopeCurveShaper final : public LevelElement
{
    REDER_CLASS(RopeCurveShaper, LevelElement);
    void ctor();
    void Start();
    void Enable() { set_enabled(true); }
    void Disable() { set_enabled(false); }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void RecomputeHandles();
    RederEngine::Vector3 get_Position() override { return get_transform()->get_position(); }
    void Update();
    // Each link from the last to the first at B(i / n), scaled to reach the point placed after it.
    void LayLinks();
    RederEngine::Vector2 CurvePoint(float t);
    // The editor's view: the ends at the rope's first and last control points, links laid.
    void LayAlongControlPoints();
    // Editor only: the curve laid as above and a line from each end to its control point.
    void OnDrawGizmos();

    Ref<RopeAttachmentElement> owner;
    RederEngine::Vector2 startHandle;
    RederEngine::Vector2 endHandle;
    CurveEnd startEnd;
    CurveEnd endEnd;
    float stiffness;
    float damping;

private:
    void SpringStep(CurveEnd& end, float deltaTime);
};

// Sits on a rope's root and switches the shapers that bend its rope with itself.
class RopeShaperRegistry final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RopeShaperRegistry, RederEngine::MonoBehaviour);
    void OnEnable() { SetShapersEnabled(true); }
    void OnDisable() { SetShapersEnabled(false); }
    void SetShapersEnabled(bool on);

    bool shapersOn;
    Ref<System::Collections::Generic::List<RopeCurveShaper>> shapers;
};

REDER_VALUE_TYPE(CurveEnd);
