// RederEngine.RectTransform: the transform of a user-interface element: anchors, pivot, anchored
// position and size delta relative to the parent's rectangle, all kept by the engine. The managed
// side computes the edge and size members from the current values. The engine calls
// SendReapplyDrivenProperties when a rect transform's driven values must be applied again; the
// layout code that drives them subscribes to reapplyDrivenProperties.
#pragma once
#include "api/core/Transform.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
class RectTransform : public Transform
{
    REDER_CLASS(RectTransform, Transform);

    class ReapplyDrivenProperties final : public DelegateOf<ReapplyDrivenProperties, void(Ref<RectTransform>)>
    {
        REDER_CLASS(ReapplyDrivenProperties, System::MulticastDelegate);
    };

    struct Statics
    {
        Ref<ReapplyDrivenProperties> reapplyDrivenProperties;
    };

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);
    Vector3 get_anchoredPosition3D();
    void set_anchoredPosition3D(Vector3 value);
    void set_offsetMin(Vector2 value);
    void set_offsetMax(Vector2 value);
    // Clockwise from the bottom-left corner into elements 0 to 3; a null or shorter array logs an
    // error and is left alone.
    void GetLocalCorners(Ref<System::Array<Vector3>> fourCornersArray);
    void GetWorldCorners(Ref<System::Array<Vector3>> fourCornersArray);
    // Edges: 0 left, 1 right, 2 top, 3 bottom (others act as left).
    void SetInsetAndSizeFromParentEdge(int32_t edge, float inset, float size);
    // Axis 0 horizontal, 1 vertical; System.IndexOutOfRangeException for others.
    void SetSizeWithCurrentAnchors(int32_t axis, float size);

    static void add_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> handler);
    static void remove_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> handler);
    // Runs the subscribers with the rect transform; nothing when there are none.
    static void SendReapplyDrivenProperties(Ref<RectTransform> driven);

    // Where the UI toolkit's layout keeps what it read of this element; 0 before it reads it.
    // Not a managed field: only the toolkit's native side reads it.
    uint32_t m_LayoutSlot = 0;

private:
    friend class ManagedClassDescriber<RectTransform>;
    // The parent's rectangle size; zero under a plain transform or none.
    Vector2 GetParentSize();
};

// Which properties of a rect transform a driver sets; passed through unread.
enum class DrivenTransformProperties : int32_t
{
    None = 0,
};

// What the UI toolkit records about the rect transforms it drives; the player keeps nothing.
struct DrivenRectTransformTracker
{
    uint8_t m_Unused;

    static ManagedClass* ClassOf() { return Boxed<DrivenRectTransformTracker>::ClassOf(); }

    void Add(Ref<Object>, Ref<RectTransform>, DrivenTransformProperties) {}
    void Clear() {}
};
} // namespace RederEngine

REDER_ENUM(RederEngine::DrivenTransformProperties);
REDER_VALUE_TYPE(RederEngine::DrivenRectTransformTracker);
