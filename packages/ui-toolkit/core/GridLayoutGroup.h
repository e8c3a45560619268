// RederEngine.UI.GridLayoutGroup ("Layout/Grid Layout Group"): children in cells of one size,
// filled row by row or column by column from a chosen corner, with a flexible or fixed number of
// columns or rows.
#pragma once
#include <algorithm>
#include "packages/ui-toolkit/core/LayoutGroupBase.h"

namespace RederEngine::UI
{
class GridLayoutGroup : public LayoutGroupBase
{
    REDER_CLASS(GridLayoutGroup, LayoutGroupBase);

    // Corners: 0 upper left, 1 upper right, 2 lower left, 3 lower right. Axes: 0 rows first,
    // 1 columns first. Count rules: 0 flexible, 1 fixed columns, 2 fixed rows.
    void ctor();
    int32_t GetFirstCorner() { return m_FirstCorner; }
    void SetFirstCorner(int32_t value) { ChangeSetting(m_FirstCorner, value); }
    int32_t GetPrimaryAxis() { return m_PrimaryAxis; }
    void SetPrimaryAxis(int32_t value) { ChangeSetting(m_PrimaryAxis, value); }
    Vector2 GetCellSize() { return m_CellSize; }
    void SetCellSize(Vector2 value);
    Vector2 GetCellGap() { return m_CellGap; }
    void SetCellGap(Vector2 value);
    int32_t GetCountRule() { return m_CountRule; }
    void SetCountRule(int32_t value) { ChangeSetting(m_CountRule, value); }
    // A stored count of 0 or less reads as 1.
    int32_t GetCountValue() { return std::max(1, m_CountValue); }
    void SetCountValue(int32_t value) { ChangeSetting(m_CountValue, std::max(1, value)); }

    void CalculateInputHorizontal() override;
    void CalculateInputVertical() override;
    void DriveHorizontal() override { PlaceCells(0); }
    void DriveVertical() override { PlaceCells(1); }
    void PlaceCells(int32_t axis);

    int32_t m_FirstCorner;
    int32_t m_PrimaryAxis;
    Vector2 m_CellSize;
    Vector2 m_CellGap;
    int32_t m_CountRule;
    int32_t m_CountValue;

private:
    template<class T>
    void ChangeSetting(T& stored, T value)
    {
        if (stored == value)
            return;
        stored = value;
        SetDirty();
    }
    // How many cells of the size and gap fit in the length after padding; 1 when they cannot fit.
    static int32_t CellsThatFit(float length, float padding, float cell, float gap);
};
} // namespace RederEngine::UI
