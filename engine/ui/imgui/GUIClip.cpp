#include "engine/ui/imgui/GUIClip.h"

#include <algorithm>
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/ui/imgui/GUIEvent.h"
#include "engine/ui/imgui/GUIDrawing.h"

namespace
{
const GUIClipEntry kDefaultEntry{kGUIUnboundedRect, kGUIUnboundedRect, Vector2f(10000, 10000), Vector2f(0, 0), Vector2f(0, 0)};

float ColumnLength(const Matrix4x4f& m, int column)
{
    const float x = m.Get(0, column), y = m.Get(1, column), z = m.Get(2, column);
    return std::sqrt(x * x + y * y + z * z);
}

bool InsideExcludingMaxEdges(const Rectf& r, const Vector2f& p)
{
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}
} // namespace

Vector2f TransformGUIPoint(const Matrix4x4f& m, const Vector2f& p)
{
    return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3), m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
}

Vector2f ProjectGUIPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0, 0);
    const Vector2f t = TransformGUIPoint(m, p);
    return Vector2f(t.x / w, t.y / w);
}

GUIClipState::GUIClipState() = default;

const GUIClipEntry& GUIClipState::GetTop() const
{
    return m_Clips.empty() ? kDefaultEntry : m_Clips.back();
}

void GUIClipState::BeginOnGUI(GUIEventRecord& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    m_AbsoluteLastMousePosition = Vector2f(event.mousePosition.x - event.delta.x, event.mousePosition.y - event.delta.y);
    m_UserMatrix.SetIdentity();
    m_InverseUserMatrix.SetIdentity();
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_Clips.clear();
    Recalculate(event);
}

void GUIClipState::EndOnGUI(GUIEventRecord& event)
{
    if (event.type != kGUIEventIgnore && event.type != kGUIEventUsed && !m_Clips.empty())
    {
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced.");
        DiscardStack();
    }
    m_Scale = 1.0f;
    event.delta = Vector2f(m_AbsoluteMousePosition.x - m_AbsoluteLastMousePosition.x, m_AbsoluteMousePosition.y - m_AbsoluteLastMousePosition.y);
    event.mousePosition = m_AbsoluteMousePosition;
    ClearGUIRenderTargetSize();
}

void GUIClipState::DiscardStack()
{
    m_Clips.clear_and_free();
}

void GUIClipState::Push(GUIEventRecord& event, const Rectf& r, Vector2f& s, const Vector2f& o, bool resetOffset)
{
    float x = r.x, y = r.y, xMax = r.x + r.width, yMax = r.y + r.height;
    Vector2f parentScroll(0, 0), parentRender(0, 0);
    if (!m_Clips.empty())
    {
        const GUIClipEntry& parent = m_Clips.back();
        const float dx = parent.clipRect.x + parent.scrollOffset.x, dy = parent.clipRect.y + parent.scrollOffset.y;
        x += dx;
        xMax += dx;
        y += dy;
        yMax += dy;
        if (x < parent.clipRect.x)
        {
            s.x += x - parent.clipRect.x;
            x = parent.clipRect.x;
        }
        if (y < parent.clipRect.y)
        {
            s.y += y - parent.clipRect.y;
            y = parent.clipRect.y;
        }
        xMax = std::max(std::min(xMax, parent.clipRect.x + parent.clipRect.width), x);
        yMax = std::max(std::min(yMax, parent.clipRect.y + parent.clipRect.height), y);
        parentScroll = parent.accumulatedScrollOffset;
        parentRender = parent.renderOffset;
    }
    float width = xMax - x, height = yMax - y;
    Vector2f render, accumulated;
    if (!resetOffset)
    {
        render = Vector2f(parentRender.x + o.x, parentRender.y + o.y);
        accumulated = Vector2f(parentScroll.x + s.x, parentScroll.y + s.y);
    }
    else
    {
        // The entry cancels the user matrix's scale and translation.
        const float kx = 1.0f / (m_UserMatrix.Get(0, 0) + 1e-6f), ky = 1.0f / (m_UserMatrix.Get(1, 1) + 1e-6f);
        x += (1.0f - kx) * width * 0.5f;
        y += (1.0f - ky) * height * 0.5f;
        width *= kx;
        height *= ky;
        s = Vector2f(m_UserMatrix.Get(0, 3) * kx, m_UserMatrix.Get(1, 3) * ky);
        render = Vector2f(o.x + s.x + x, o.y + s.y + y);
        accumulated = Vector2f(parentScroll.x + s.x, parentScroll.y + s.y);
    }
    m_Clips.push_back(GUIClipEntry{Rectf(x, y, width, height), r, s, accumulated, render});
    Recalculate(event);
}

void GUIClipState::Pop(GUIEventRecord& event)
{
    if (m_Clips.empty())
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Clips.pop_back();
    Recalculate(event);
}

void GUIClipState::SetMatrix(GUIEventRecord& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!Matrix4x4f::Invert(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    m_UserMatrix = matrix;
    m_InverseUserMatrix = inverse;
    Recalculate(event);
}

Vector2f GUIClipState::Unclip(const Vector2f& absolute) const
{
    Vector2f p = ProjectGUIPoint(m_InverseUserMatrix, absolute);
    if (!m_Clips.empty())
    {
        const GUIClipEntry& top = m_Clips.back();
        p.x -= top.clipRect.x + top.scrollOffset.x;
        p.y -= top.clipRect.y + top.scrollOffset.y;
    }
    return p;
}

void GUIClipState::Recalculate(GUIEventRecord& event)
{
    m_Matrix = m_UserMatrix;
    if (!Matrix4x4f::Invert(m_Matrix, m_InverseMatrix))
        m_InverseMatrix.SetIdentity();
    m_Scale = (ColumnLength(m_Matrix, 0) + ColumnLength(m_Matrix, 1)) * 0.5f;

    const Rectf& u = kGUIUnboundedRect;
    const Vector2f corners[4] = {TransformGUIPoint(m_InverseMatrix, Vector2f(u.x, u.y)), TransformGUIPoint(m_InverseMatrix, Vector2f(u.GetXMax(), u.y)),
                                 TransformGUIPoint(m_InverseMatrix, Vector2f(u.x, u.GetYMax())),
                                 TransformGUIPoint(m_InverseMatrix, Vector2f(u.GetXMax(), u.GetYMax()))};
    float minX = corners[0].x, minY = corners[0].y, maxX = corners[0].x, maxY = corners[0].y;
    for (const Vector2f& c : corners)
    {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    Rectf bounds(minX, minY, maxX - minX, maxY - minY);
    if (!m_Clips.empty())
    {
        const GUIClipEntry& t = m_Clips.back();
        if (t.clipRect.width > 1e-5f && bounds.width > 1e-5f && bounds.height > 1e-5f && t.clipRect.height > 1e-5f)
        {
            bounds.x -= t.clipRect.x + t.scrollOffset.x;
            bounds.y -= t.clipRect.y + t.scrollOffset.y;
            const float x = std::max(-t.scrollOffset.x, bounds.x), y = std::max(-t.scrollOffset.y, bounds.y);
            m_VisibleRect = Rectf(x, y, std::min(bounds.GetXMax(), -t.scrollOffset.x + t.clipRect.width) - x,
                                  std::min(bounds.GetYMax(), -t.scrollOffset.y + t.clipRect.height) - y);
        }
        else
            m_VisibleRect = Rectf(0, 0, 0, 0);
    }
    else
        m_VisibleRect = bounds;

    event.mousePosition = Unclip(m_AbsoluteMousePosition);

    const Vector2f p = ProjectGUIPoint(m_InverseMatrix, m_AbsoluteMousePosition);
    bool inside;
    if (!m_Clips.empty())
        inside = InsideExcludingMaxEdges(m_Clips.back().clipRect, p);
    else
    {
        const Rectf& v = m_VisibleRect;
        const float ix = std::max(u.x, v.x), iy = std::max(u.y, v.y);
        const float ixMax = std::min(u.GetXMax(), v.GetXMax()), iyMax = std::min(u.GetYMax(), v.GetYMax());
        if (ix <= ixMax && iy <= iyMax)
            inside = InsideExcludingMaxEdges(Rectf(ix, iy, ixMax - ix, iyMax - iy), p);
        else
            inside = InsideExcludingMaxEdges(v, p);
    }
    m_MouseInsideClip = inside ? -1 : 0;

    if (event.type != kGUIEventScrollWheel)
    {
        const Vector2f last = Unclip(m_AbsoluteLastMousePosition);
        event.delta = Vector2f(event.mousePosition.x - last.x, event.mousePosition.y - last.y);
    }
    if (event.type == kGUIEventRepaint)
        SetupGUIClipDrawing(event, GetTop(), m_Matrix, m_VisibleRect);
}
