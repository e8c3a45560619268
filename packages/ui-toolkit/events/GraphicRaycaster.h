// RederEngine.UI.GraphicRaycaster ("Event/Graphic Raycaster"): on a canvas, finds the drawn,
// raycast-enabled graphics under a pointer, front to back, optionally dropping graphics that face
// away and graphics behind 2D or 3D physics objects.
#pragma once
#include "api/ui/Canvas.h"
#include "packages/ui-toolkit/core/CanvasGraphicsTable.h"
#include "packages/ui-toolkit/core/Graphic.h"
#include "packages/ui-toolkit/events/RaycasterBase.h"

namespace RederEngine::UI
{
enum class BlockerKinds : int32_t
{
    None = 0,
    TwoD = 1,
    ThreeD = 2,
    All = 3,
};

class GraphicRaycaster : public RaycasterBase
{
    REDER_CLASS(GraphicRaycaster, RaycasterBase);

    using GraphicList = System::Collections::Generic::List<Graphic>;

    struct Statics
    {
        Ref<GraphicList> s_SortBuffer;
        Ref<System::Comparison<Graphic>> s_DepthComparison;
        static void cctor(Statics& statics);
    };

    void ctor();

    // An overlay canvas ranks by its sorting order and its root's render order.
    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;
    bool get_ignoreReversedGraphics() { return m_SkipBackFacing; }
    void set_ignoreReversedGraphics(bool value) { m_SkipBackFacing = value; }
    BlockerKinds get_blockingObjects() { return m_Blockers; }
    void set_blockingObjects(BlockerKinds value) { m_Blockers = value; }
    Ref<Canvas> GetCanvas();
    // None for an overlay canvas and for a camera canvas without camera.
    Ref<Camera> EventCamera() override;
    void Raycast(Ref<PointerEventRecord> record, Ref<System::Collections::Generic::List<RaycastResult>> results) override;
    // Graphics of equal depth come in no defined order.
    static void CollectHits(Ref<Canvas> canvas, Ref<Camera> camera, Vector2 point, Ref<CanvasGraphicsTable::GraphicSet> graphics, Ref<GraphicList> hits);

    bool m_SkipBackFacing;
    BlockerKinds m_Blockers;
    int32_t m_BlockerMask;
    Ref<Canvas> m_CachedCanvas;
    Ref<GraphicList> m_Hits;

private:
    // The distance of the first blocking physics hit along the ray, or the largest float.
    float BlockingDistance(Ref<Camera> camera, Ray ray);
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::BlockerKinds);
