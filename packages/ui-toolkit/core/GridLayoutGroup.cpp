#include "packages/ui-toolkit/core/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::UI
{
namespace
{
// The 0.001 keeps an exact division from giving one more line.
int32_t LinesFor(int32_t count, int32_t perLine) { return int32_t(std::ceil(float(count) / float(perLine) - 0.001f)); }
} // namespace

void GridLayoutGroup::ctor()
{
    LayoutGroupBase::ctor();
    m_CellSize = Vector2{100, 100};
    m_CountValue = 2;
}

void GridLayoutGroup::SetCellSize(Vector2 value)
{
    if (m_CellSize.x == value.x && m_CellSize.y == value.y)
        return;
    m_CellSize = value;
    SetDirty();
}

void GridLayoutGroup::SetCellGap(Vector2 value)
{
    if (m_CellGap.x == value.x && m_CellGap.y == value.y)
        return;
    m_CellGap = value;
    SetDirty();
}

int32_t GridLayoutGroup::CellsThatFit(float length, float padding, float cell, float gap)
{
    if (cell + gap <= 0)
        return 1;
    return std::max(1, int32_t(std::floor((length - padding + gap + 0.001f) / (cell + gap))));
}

void GridLayoutGroup::CalculateInputHorizontal()
{
    LayoutGroupBase::CalculateInputHorizontal();
    const int32_t n = m_RectChildren->get_Count();
    int32_t minColumns = 1, preferredColumns = int32_t(std::ceil(std::sqrt(float(n))));
    if (m_CountRule == 1)
        minColumns = preferredColumns = GetCountValue();
    else if (m_CountRule == 2)
        minColumns = preferredColumns = LinesFor(n, GetCountValue());
    const float h = float(m_Padding->get_horizontal());
    SetLayoutInputForAxis(h + (m_CellSize.x + m_CellGap.x) * float(minColumns) - m_CellGap.x,
                          h + (m_CellSize.x + m_CellGap.x) * float(preferredColumns) - m_CellGap.x, -1, 0);
}

void GridLayoutGroup::CalculateInputVertical()
{
    const int32_t n = m_RectChildren->get_Count();
    int32_t minRows;
    if (m_CountRule == 1)
        minRows = LinesFor(n, GetCountValue());
    else if (m_CountRule == 2)
        minRows = GetCountValue();
    else
    {
        const int32_t columns = CellsThatFit(GetRectTransform()->get_rect().m_Width, float(m_Padding->get_horizontal()), m_CellSize.x, m_CellGap.x);
        minRows = int32_t(std::ceil(float(n) / float(columns)));
    }
    const float space = float(m_Padding->get_vertical()) + (m_CellSize.y + m_CellGap.y) * float(minRows) - m_CellGap.y;
    SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::PlaceCells(int32_t axis)
{
    const int32_t n = m_RectChildren->get_Count();
    if (axis == 0)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            Ref<RectTransform> child = (*m_RectChildren)[i];
            child->set_anchorMin(Vector2{0, 1});
            child->set_anchorMax(Vector2{0, 1});
            child->set_sizeDelta(m_CellSize);
        }
        return;
    }
    const Rect rect = GetRectTransform()->get_rect();
    const float h = float(m_Padding->get_horizontal()), v = float(m_Padding->get_vertical());
    int32_t countX, countY;
    if (m_CountRule == 1)
    {
        countX = GetCountValue();
        countY = LinesFor(n, countX);
    }
    else if (m_CountRule == 2)
    {
        countY = GetCountValue();
        countX = LinesFor(n, countY);
    }
    else
    {
        // A cell that takes no room puts every child on one line.
        countX = m_CellSize.x + m_CellGap.x <= 0 ? std::numeric_limits<int32_t>::max() : CellsThatFit(rect.m_Width, h, m_CellSize.x, m_CellGap.x);
        countY = m_CellSize.y + m_CellGap.y <= 0 ? std::numeric_limits<int32_t>::max() : CellsThatFit(rect.m_Height, v, m_CellSize.y, m_CellGap.y);
    }
    const int32_t cornerX = m_FirstCorner % 2, cornerY = m_FirstCorner / 2;
    int32_t perLine, usedX, usedY;
    if (m_PrimaryAxis == 0)
    {
        perLine = countX;
        usedX = std::clamp(countX, 1, std::max(1, n));
        usedY = std::clamp(countY, 1, std::max(1, LinesFor(n, perLine)));
    }
    else
    {
        perLine = countY;
        usedY = std::clamp(countY, 1, std::max(1, n));
        usedX = std::clamp(countX, 1, std::max(1, LinesFor(n, perLine)));
    }
    const float requiredX = float(usedX) * m_CellSize.x + float(usedX - 1) * m_CellGap.x;
    const float requiredY = float(usedY) * m_CellSize.y + float(usedY - 1) * m_CellGap.y;
    const float startX = GetStartOffset(0, requiredX), startY = GetStartOffset(1, requiredY);
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t px = m_PrimaryAxis == 0 ? i % perLine : i / perLine;
        int32_t py = m_PrimaryAxis == 0 ? i / perLine : i % perLine;
        if (cornerX == 1)
            px = usedX - 1 - px;
        if (cornerY == 1)
            py = usedY - 1 - py;
        Ref<RectTransform> child = (*m_RectChildren)[i];
        SetChildAlongAxis(child, 0, startX + (m_CellSize.x + m_CellGap.x) * float(px), m_CellSize.x);
        SetChildAlongAxis(child, 1, startY + (m_CellSize.y + m_CellGap.y) * float(py), m_CellSize.y);
    }
}

REDER_CLASS_BEGIN(GridLayoutGroup, "RederEngine.UI", "GridLayoutGroup")
    d.Attribute<AddComponentMenu>("Layout/Grid Layout Group");
    REDER_FIELD_ACCESS(m_FirstCorner, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_PrimaryAxis, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_CellSize, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_CellGap, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_CountRule, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_CountValue, kFieldFamily).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetFirstCorner);
    REDER_METHOD(SetFirstCorner);
    REDER_METHOD(GetPrimaryAxis);
    REDER_METHOD(SetPrimaryAxis);
    REDER_METHOD(GetCellSize);
    REDER_METHOD(SetCellSize);
    REDER_METHOD(GetCellGap);
    REDER_METHOD(SetCellGap);
    REDER_METHOD(GetCountRule);
    REDER_METHOD(SetCountRule);
    REDER_METHOD(GetCountValue);
    REDER_METHOD(SetCountValue);
    REDER_METHOD(CalculateInputHorizontal);
    REDER_METHOD(CalculateInputVertical);
    REDER_METHOD(DriveHorizontal);
    REDER_METHOD(DriveVertical);
    REDER_METHOD(PlaceCells);
REDER_CLASS_END()
} // namespace RederEngine::UI
