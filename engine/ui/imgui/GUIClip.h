// The stack of nested clip rectangles of one display's GUI state, the user matrix, the visible
// rect of the innermost clip and whether the mouse lies in it. Every change rewrites the current
// event's mouse position and delta into the innermost clip's coordinates and, in a Repaint, sets
// the device up so that GUI coordinates land on the render target.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"

class GUIEventRecord;

// A point through a matrix with z = 0; projecting also divides by w ((0, 0) when w is about 0).
Vector2f TransformGUIPoint(const Matrix4x4f& m, const Vector2f& p);
Vector2f ProjectGUIPoint(const Matrix4x4f& m, const Vector2f& p);

struct GUIClipEntry
{
    Rectf clipRect;
    Rectf givenRect;
    Vector2f scrollOffset;
    Vector2f accumulatedScrollOffset;
    Vector2f renderOffset;
};

// The unbounded area, also the empty stack's clip.
inline const Rectf kGUIUnboundedRect(-10000, -10000, 40000, 40000);

class GUIClipState
{
public:
    GUIClipState();

    void BeginOnGUI(GUIEventRecord& event);
    void EndOnGUI(GUIEventRecord& event);
    // The scroll offset may come back adjusted by the cut at the parent's edge.
    void Push(GUIEventRecord& event, const Rectf& rect, Vector2f& scrollOffset, const Vector2f& renderOffset, bool resetOffset);
    void Pop(GUIEventRecord& event);
    void SetMatrix(GUIEventRecord& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetUserMatrix() const { return m_UserMatrix; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    // Drops every clip without a message (after a script threw) and frees the storage.
    void DiscardStack();

    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    float GetScale() const { return m_Scale; }
    bool IsMouseInsideClip() const { return m_MouseInsideClip != 0; }
    size_t GetCount() const { return m_Clips.size(); }
    const GUIClipEntry& GetTop() const;

private:
    void Recalculate(GUIEventRecord& event);
    Vector2f Unclip(const Vector2f& absolute) const;

    dynamic_array<GUIClipEntry> m_Clips{kMemDefault};
    Matrix4x4f m_UserMatrix;
    Matrix4x4f m_InverseUserMatrix;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_AbsoluteLastMousePosition;
    Rectf m_VisibleRect;
    float m_Scale = 1.0f;
    int32_t m_MouseInsideClip = 0;
};
