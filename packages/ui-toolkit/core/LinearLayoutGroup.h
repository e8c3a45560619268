// RederEngine.UI.LinearLayoutGroup: children one after another along one axis, separated by a gap,
// each sized and aligned on its own across the other; HorizontalLayoutGroup ("Layout/Horizontal
// Layout Group") stacks along x, VerticalLayoutGroup ("Layout/Vertical Layout Group") along y.
#pragma once
#include "packages/ui-toolkit/core/LayoutGroupBase.h"

namespace RederEngine::UI
{
class LinearLayoutGroup : public LayoutGroupBase
{
    REDER_CLASS(LinearLayoutGroup, LayoutGroupBase);

    struct ChildSize
    {
        float min, preferred, flexible;
    };

    void ctor();
    float GetGap() { return m_Gap; }
    void SetGap(float value);
    bool GetExpandWidth() { return m_ExpandWidth; }
    void SetExpandWidth(bool value);
    bool GetExpandHeight() { return m_ExpandHeight; }
    void SetExpandHeight(bool value);
    bool GetControlWidth() { return m_ControlWidth; }
    void SetControlWidth(bool value);
    bool GetControlHeight() { return m_ControlHeight; }
    void SetControlHeight(bool value);

    ChildSize ChildSizes(Ref<RectTransform> child, int32_t axis, bool control, bool expand);
    // The group's totals along the axis; isVertical says which axis the children stack on.
    void MeasureAxis(int32_t axis, bool isVertical);
    void ArrangeAxis(int32_t axis, bool isVertical);

    float m_Gap;
    bool m_ExpandWidth;
    bool m_ExpandHeight;
    bool m_ControlWidth;
    bool m_ControlHeight;

private:
    template<class T>
    void ChangeSetting(T& stored, T value);
};

class HorizontalLayoutGroup : public LinearLayoutGroup
{
    REDER_CLASS(HorizontalLayoutGroup, LinearLayoutGroup);
    void ctor() { LinearLayoutGroup::ctor(); }
    void CalculateInputHorizontal() override
    {
        LayoutGroupBase::CalculateInputHorizontal();
        MeasureAxis(0, false);
    }
    void CalculateInputVertical() override { MeasureAxis(1, false); }
    void DriveHorizontal() override { ArrangeAxis(0, false); }
    void DriveVertical() override { ArrangeAxis(1, false); }
};

class VerticalLayoutGroup : public LinearLayoutGroup
{
    REDER_CLASS(VerticalLayoutGroup, LinearLayoutGroup);
    void ctor() { LinearLayoutGroup::ctor(); }
    void CalculateInputHorizontal() override
    {
        LayoutGroupBase::CalculateInputHorizontal();
        MeasureAxis(0, true);
    }
    void CalculateInputVertical() override { MeasureAxis(1, true); }
    void DriveHorizontal() override { ArrangeAxis(0, true); }
    void DriveVertical() override { ArrangeAxis(1, true); }
};
} // namespace RederEngine::UI
